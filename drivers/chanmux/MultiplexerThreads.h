// The control and flags threads of the multiplexer on platform threads. The
// read thread belongs to the parent port, whose events it waits on.
#pragma once

#include "MPXHead.h"
#include "win32/types.h"

namespace chanmux {

class MultiplexerThreads {
 public:
  // How long stop() waits for each thread to notice it must end.
  static constexpr uint32_t kStopWaitMs = 60000;

  explicit MultiplexerThreads(MPXHead& head) : head_(head) {}
  ~MultiplexerThreads() { stop(); }
  MultiplexerThreads(const MultiplexerThreads&) = delete;
  MultiplexerThreads& operator=(const MultiplexerThreads&) = delete;

  // False when a thread could not be created (the others are stopped again).
  bool start();
  // Returns whether both threads ended within the wait.
  bool stop();

 private:
  MPXHead& head_;
  HANDLE control_ = nullptr;
  HANDLE flags_ = nullptr;
};

}  // namespace chanmux
