// The jacket's flash chips in the process that hosts the hardware, attached
// as the windows a flash driver maps: the flash at its window base, the
// processor's OS timer (0xA9000000, 32 bytes, the 3.6864 MHz counter at byte
// 16, counting on the flash bus's time) and the memory controller
// (0xAA000000, 52 bytes of plain registers).
#pragma once

#include <memory>
#include <optional>

#include "sim/flash/SimulatedFlash.h"
#include "win32/types.h"

namespace hdk::hw {

inline constexpr uint32_t kOsTimerWindow = 0xA9000000, kOsTimerWindowSize = 32, kOsTimerCounterOffset = 16;
inline constexpr uint32_t kMemoryControllerWindow = 0xAA000000, kMemoryControllerWindowSize = 52;
inline constexpr uint32_t kDefaultFlashWindow = 0xAE000000;

// The jacket's flash settings of the handheld (REG_DWORD values of the
// handheld's settings key): the chips ("FlashKind": 1 one Intel 16-bit chip,
// 2 two Intel chips on a 32-bit bus, 3 AMD, 4 Fujitsu; absent or 0: no
// flash), their device code ("FlashDevice") and the window ("FlashWindow").
// The array is the file "flash.img" of the handheld's directory.
inline constexpr char16_t kFlashKindSetting[] = u"FlashKind";
inline constexpr char16_t kFlashDeviceSetting[] = u"FlashDevice";
inline constexpr char16_t kFlashWindowSetting[] = u"FlashWindow";

struct FlashSettings {
  sim::FlashConfig config;
  uint32_t windowBase = kDefaultFlashWindow;
};
// Nothing when the handheld's jacket has no flash.
std::optional<FlashSettings> readFlashSettings();

class HostedFlash {
 public:
  HostedFlash(sim::Clock& clock, const sim::FlashConfig& config, uint32_t windowBase = kDefaultFlashWindow);
  ~HostedFlash();
  HostedFlash(const HostedFlash&) = delete;
  HostedFlash& operator=(const HostedFlash&) = delete;

  bool ok() const { return flash_->ok(); }
  sim::SimulatedFlash& flash() { return *flash_; }
  uint32_t windowBase() const { return windowBase_; }
  // The memory controller's 32-bit register at `offset`.
  uint32_t memoryControllerRegister(uint32_t offset) const;

 private:
  // Shared with the windows, which a driver may hold past the hosting.
  std::shared_ptr<sim::SimulatedFlash> flash_;
  uint32_t windowBase_;
  std::shared_ptr<class RegisterFile> memoryController_;
};

}  // namespace hdk::hw
