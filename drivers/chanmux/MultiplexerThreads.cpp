#include "MultiplexerThreads.h"

#include "win32/kernel.h"

namespace chanmux {
namespace {

// Above the callers' threads, as the multiplexer's own threads must not
// starve behind them.
constexpr int kControlPriority = 250;

DWORD WINAPI controlThread(LPVOID parameter) {
  auto& head = *static_cast<MPXHead*>(parameter);
  while (!head.exiting()) head.ControlThreadStep(kWaitForever);
  return 0;
}

DWORD WINAPI flagsThread(LPVOID parameter) {
  auto& head = *static_cast<MPXHead*>(parameter);
  while (!head.exiting()) head.FlagsThreadStep(kWaitForever);
  return 0;
}

bool endThread(HANDLE& thread) {
  if (!thread) return true;
  const bool ended = WaitForSingleObject(thread, MultiplexerThreads::kStopWaitMs) == WAIT_OBJECT_0;
  CloseHandle(thread);
  thread = nullptr;
  return ended;
}

}  // namespace

bool MultiplexerThreads::start() {
  control_ = CreateThread(nullptr, 0, controlThread, &head_, 0, nullptr);
  flags_ = CreateThread(nullptr, 0, flagsThread, &head_, 0, nullptr);
  if (!control_ || !flags_) {
    stop();
    return false;
  }
  CeSetThreadPriority(control_, kControlPriority);
  return true;
}

bool MultiplexerThreads::stop() {
  head_.setExiting();
  const bool control = endThread(control_);
  const bool flags = endThread(flags_);
  return control && flags;
}

}  // namespace chanmux
