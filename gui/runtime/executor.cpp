#include "runtime/executor.hpp"

#include <condition_variable>
#include <algorithm>
#include <mutex>
#include <system_error>
#include <thread>

namespace gui {

// Owned jointly by the pool and every worker, so a worker still busy when the pool goes away
// keeps what it needs to finish.
struct ThreadPool::Shared {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<UniqueFunction<void()>> jobs;
  bool stopping = false;
};

namespace {

void work(std::shared_ptr<ThreadPool::Shared> shared) {
  for (;;) {
    UniqueFunction<void()> job;
    {
      std::unique_lock lock(shared->mutex);
      shared->ready.wait(lock, [&] { return shared->stopping || !shared->jobs.empty(); });
      if (shared->stopping) return;
      job = std::move(shared->jobs.front());
      shared->jobs.pop_front();
    }
    job();
  }
}

}  // namespace

Expected<std::unique_ptr<ThreadPool>, std::string> ThreadPool::create(unsigned workers) {
  if (workers == 0) workers = std::max(1u, std::thread::hardware_concurrency());
  auto shared = std::make_shared<Shared>();
  std::unique_ptr<ThreadPool> pool(new ThreadPool(shared, workers));
  for (unsigned i = 0; i < workers; ++i) {
    try {
      std::thread(work, shared).detach();
    } catch (const std::system_error& e) {
      return Unexpected{std::string("cannot start a worker thread: ") + e.what()};
    }
  }
  return pool;
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
    shared_->jobs.clear();
  }
  shared_->ready.notify_all();
}

void ThreadPool::spawn(UniqueFunction<void()> job) {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->jobs.push_back(std::move(job));
  }
  shared_->ready.notify_one();
}

std::size_t InlineExecutor::run_all() {
  std::size_t ran = 0;
  while (!jobs_.empty()) {
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    job();
    ++ran;
  }
  return ran;
}

}  // namespace gui
