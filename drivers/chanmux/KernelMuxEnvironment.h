// The multiplexer's clock and events on the platform's kernel: GetTickCount,
// Sleep and unnamed events, so the driver runs on the layer's one clock.
#pragma once

#include "MuxEnvironment.h"

namespace chanmux {

class KernelMuxEnvironment final : public MuxEnvironment {
 public:
  uint32_t tickCount() override;
  void sleep(uint32_t ms) override;
  // Null when the platform has no event left to give.
  std::unique_ptr<MuxSignal> createSignal(bool manualReset, bool initiallySet) override;
};

}  // namespace chanmux
