// Per-thread state of threads this process runs: the priority it was given,
// the start gate of CREATE_SUSPENDED and the cooperative end of TerminateThread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "KernelObject.h"

namespace hdk::kernel {

struct ThreadControl {
  std::mutex guard;
  std::condition_variable resumed;
  int suspendCount = 0;
  std::atomic<int> priority{0};
  std::atomic<bool> terminate{false};
  std::atomic<uint32_t> terminateCode{0};
};

// How ExitThread and TerminateThread unwind a thread made by CreateThread.
struct ThreadExit {
  uint32_t exitCode;
};

// The calling thread's control block (made on first use for threads the
// platform did not start).
ThreadControl& currentThreadControl();

// Throws ThreadExit when TerminateThread asked this thread to end. Called by
// every wait and Sleep.
void checkTermination();
bool terminationRequested();

class ThreadObject : public KernelObject {
 public:
  ThreadObject(ObjectTable& table, ObjectRef ref, std::shared_ptr<ThreadControl> control)
      : KernelObject(table, ref, Kind::Thread), control_(std::move(control)) {}
  ThreadControl& control() { return *control_; }

 private:
  std::shared_ptr<ThreadControl> control_;
};

}  // namespace hdk::kernel
