// Work spread over threads: the jobs are done side by side and taken back in
// the order they were handed in, so that what the run writes does not depend
// on the number of threads.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

// Threads that list folders and read sources ahead, compress and decompress:
// the count set by SetWorkerThreads, or one per core.
unsigned WorkerThreads();

// What a worker owns when its jobs need nothing of their own.
struct NoWorkspace {};

// Jobs done by worker threads and taken back in the order they were handed
// in. The work function must not throw. With a Workspace, every worker owns
// one, made when it starts and ended when it ends, and the work function gets
// the one of the thread doing the job.
template <typename Job, typename Workspace = NoWorkspace>
class OrderedWork {
 public:
  using WorkFunction = std::conditional_t<std::is_same_v<Workspace, NoWorkspace>, void (*)(Job&),
                                          void (*)(Job&, Workspace&)>;

  OrderedWork(unsigned threads, WorkFunction work) : work_(work) {
    try {
      for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Serve(); });
    } catch (const std::system_error&) {
      // Fewer threads then; with none at all, Hand does the work itself.
    }
  }

  ~OrderedWork() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    ready_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  // Jobs handed in and not taken back yet.
  std::size_t Count() const { return handed_.size(); }

  void Hand(std::unique_ptr<Job> job) {
    handed_.push_back(std::make_unique<Slot>());
    Slot* slot = handed_.back().get();
    slot->job = std::move(job);
    if (workers_.empty()) {
      if (!ownWorkspace_) ownWorkspace_ = std::make_unique<Workspace>();
      Do(*slot->job, *ownWorkspace_);
      slot->done = true;
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      waiting_.push_back(slot);
    }
    ready_.notify_one();
  }

  // Waits until the oldest job handed in is done; Count() must not be 0.
  std::unique_ptr<Job> TakeOldest() {
    Slot& oldest = *handed_.front();
    {
      std::unique_lock<std::mutex> lock(mutex_);
      finished_.wait(lock, [&oldest] { return oldest.done; });
    }
    std::unique_ptr<Job> job = std::move(oldest.job);
    handed_.pop_front();
    return job;
  }

 private:
  struct Slot {
    std::unique_ptr<Job> job;
    bool done = false;
  };

  void Do(Job& job, Workspace& workspace) {
    if constexpr (std::is_same_v<Workspace, NoWorkspace>) {
      work_(job);
    } else {
      work_(job, workspace);
    }
  }

  void Serve() {
    Workspace workspace;
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      ready_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      Slot* slot = waiting_.front();
      waiting_.pop_front();
      lock.unlock();
      Do(*slot->job, workspace);
      lock.lock();
      slot->done = true;
      finished_.notify_all();
    }
  }

  WorkFunction work_;
  std::unique_ptr<Workspace> ownWorkspace_;  // for the jobs the owning thread does itself
  std::deque<std::unique_ptr<Slot>> handed_;  // only the owning thread touches it
  std::deque<Slot*> waiting_;                 // not started yet
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable finished_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

// A job done earlier, to be used again: its buffers keep their memory, which
// spares the system from handing out fresh pages for every chunk.
template <typename Job>
std::unique_ptr<Job> Recycled(std::unique_ptr<Job>& spare) {
  if (spare) return std::move(spare);
  return std::make_unique<Job>();
}

