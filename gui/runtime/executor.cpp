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
  unsigned started = 0;  // workers so far
  unsigned idle = 0;     // of them, waiting for a job
  bool stopping = false;
};

namespace {

void work(std::shared_ptr<ThreadPool::Shared> shared) {
  for (;;) {
    UniqueFunction<void()> job;
    {
      std::unique_lock lock(shared->mutex);
      ++shared->idle;
      shared->ready.wait(lock, [&] { return shared->stopping || !shared->jobs.empty(); });
      --shared->idle;
      if (shared->stopping) return;
      job = std::move(shared->jobs.front());
      shared->jobs.pop_front();
    }
    job();
  }
}

bool start_worker(const std::shared_ptr<ThreadPool::Shared>& shared, std::string& error) {
  try {
    std::thread(work, shared).detach();
    return true;
  } catch (const std::system_error& e) {
    error = std::string("cannot start a worker thread: ") + e.what();
    return false;
  }
}

}  // namespace

// One worker at first, more as jobs wait with no idle worker: starting a thread costs a few
// milliseconds, and a window's start should not pay for eight that it may never need.
Expected<std::unique_ptr<ThreadPool>, std::string> ThreadPool::create(unsigned workers) {
  if (workers == 0) workers = std::max(1u, std::thread::hardware_concurrency());
  auto shared = std::make_shared<Shared>();
  std::string error;
  if (!start_worker(shared, error)) return Unexpected{error};
  shared->started = 1;
  return std::unique_ptr<ThreadPool>(new ThreadPool(shared, workers));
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
  bool grow = false;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->jobs.push_back(std::move(job));
    grow = shared_->jobs.size() > shared_->idle && shared_->started < size_;
    if (grow) ++shared_->started;
  }
  shared_->ready.notify_one();
  // A worker that cannot be started leaves the job to those there are.
  std::string error;
  if (grow && !start_worker(shared_, error)) {
    std::lock_guard lock(shared_->mutex);
    --shared_->started;
  }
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
