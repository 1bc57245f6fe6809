// One open of the parent port: its access, its wait mask and the comm events
// waiting for it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "MuxEnvironment.h"

namespace chanmux {

class SerialHead;

struct SerialOpenHead {
  SerialHead* head = nullptr;
  std::atomic<int> users{0};
  uint32_t access = 0;
  uint32_t share = 0;
  std::unique_ptr<MuxSignal> commEvent;  // auto-reset
  std::atomic<uint32_t> waitMask{0};
  std::atomic<uint32_t> pendingEvents{0};
  std::atomic<bool> aborted{false};
};

}  // namespace chanmux
