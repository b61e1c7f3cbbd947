#pragma once
// Where tasks run. ThreadPool has up to one worker per processor, started as jobs wait for one; a
// job may block its worker as long as it needs (file work, child processes). InlineExecutor keeps
// jobs until a test runs them, so app tests are deterministic.
//
// Shutdown: destroying a ThreadPool never waits for a running job. Idle workers end; a busy one
// finishes its job on its own and ends, or dies with the process, whichever comes first. Jobs
// therefore must own everything they touch (the runtime's jobs do: their data and a shared inbox).
#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include "runtime/expected.hpp"
#include "runtime/unique_function.hpp"

namespace gui {

class Executor {
 public:
  virtual ~Executor() = default;
  virtual void spawn(UniqueFunction<void()> job) = 0;
};

class ThreadPool final : public Executor {
 public:
  // `workers` 0 means one per processor. The error says why the first worker could not be started.
  static Expected<std::unique_ptr<ThreadPool>, std::string> create(unsigned workers = 0);
  ~ThreadPool() override;
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  void spawn(UniqueFunction<void()> job) override;
  // The most workers it starts.
  unsigned size() const { return size_; }

  struct Shared;

 private:
  ThreadPool(std::shared_ptr<Shared> shared, unsigned size) : shared_(std::move(shared)), size_(size) {}
  std::shared_ptr<Shared> shared_;
  unsigned size_;
};

class InlineExecutor final : public Executor {
 public:
  void spawn(UniqueFunction<void()> job) override { jobs_.push_back(std::move(job)); }
  // Runs the waiting jobs, and those they spawn, in order; returns how many ran.
  std::size_t run_all();
  std::size_t pending() const { return jobs_.size(); }

 private:
  std::deque<UniqueFunction<void()>> jobs_;
};

}  // namespace gui
