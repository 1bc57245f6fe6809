// Time and events as the multiplexer needs them. The driver wires them to the
// platform's tick count, Sleep and events; tests use a clock stepped by hand
// whose waits run the scripted modem instead of blocking.
#pragma once

#include <cstdint>
#include <memory>

namespace chanmux {

inline constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

class MuxSignal {
 public:
  virtual ~MuxSignal() = default;
  virtual void set() = 0;
  virtual void reset() = 0;
  // True when the signal was set within the time-out; an auto-reset signal
  // is cleared by the wait that takes it.
  virtual bool wait(uint32_t timeoutMs) = 0;
};

class MuxEnvironment {
 public:
  virtual ~MuxEnvironment() = default;
  virtual uint32_t tickCount() = 0;
  virtual void sleep(uint32_t ms) = 0;
  virtual std::unique_ptr<MuxSignal> createSignal(bool manualReset, bool initiallySet) = 0;
};

}  // namespace chanmux
