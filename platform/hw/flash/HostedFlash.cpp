#include "hdk/HostedFlash.h"

#include <array>
#include <mutex>

#include "hdk/Device.h"
#include "hdk/HandheldSettings.h"
#include "hdk/HardwareWindow.h"

namespace hdk::hw {

class RegisterFile final : public HardwareWindow {
 public:
  uint16_t read16(uint32_t offset) override { return uint16_t(read32(offset & ~3u) >> (offset & 2) * 8); }
  uint32_t read32(uint32_t offset) override {
    std::lock_guard lock(mutex_);
    return registers_.at(offset / 4);
  }
  void write16(uint32_t offset, uint16_t value) override {
    std::lock_guard lock(mutex_);
    uint32_t& r = registers_.at(offset / 4);
    uint32_t shift = (offset & 2) * 8;
    r = (r & ~(0xFFFFu << shift)) | uint32_t(value) << shift;
  }
  void write32(uint32_t offset, uint32_t value) override {
    std::lock_guard lock(mutex_);
    registers_.at(offset / 4) = value;
  }

 private:
  std::mutex mutex_;
  std::array<uint32_t, kMemoryControllerWindowSize / 4> registers_{};
};

namespace {

class FlashWindow final : public HardwareWindow {
 public:
  explicit FlashWindow(std::shared_ptr<sim::SimulatedFlash> flash) : flash_(std::move(flash)) {}
  uint16_t read16(uint32_t offset) override { return flash_->read16(offset); }
  void readWords(uint32_t offset, uint16_t* out, uint32_t count) override { flash_->readWords(offset, out, count); }
  uint32_t read32(uint32_t offset) override { return flash_->read32(offset); }
  void write16(uint32_t offset, uint16_t value) override { flash_->write16(offset, value); }
  void write32(uint32_t offset, uint32_t value) override { flash_->write32(offset, value); }

 private:
  std::shared_ptr<sim::SimulatedFlash> flash_;
};

// The OS timer's registers: only the free-running counter is modelled.
class OsTimerWindow final : public HardwareWindow {
 public:
  explicit OsTimerWindow(std::shared_ptr<sim::SimulatedFlash> flash) : flash_(std::move(flash)) {}
  uint16_t read16(uint32_t offset) override { return uint16_t(read32(offset & ~3u) >> (offset & 2) * 8); }
  uint32_t read32(uint32_t offset) override { return offset == kOsTimerCounterOffset ? flash_->osTimerCount() : 0; }
  void write16(uint32_t, uint16_t) override {}
  void write32(uint32_t, uint32_t) override {}

 private:
  std::shared_ptr<sim::SimulatedFlash> flash_;
};

}  // namespace

std::optional<FlashSettings> readFlashSettings() {
  DWORD kind = settings::readDword(kFlashKindSetting, 0);
  FlashSettings s;
  switch (kind) {
    case 1: s.config.kind = sim::FlashKind::IntelX16; break;
    case 2: s.config.kind = sim::FlashKind::IntelPairX32; break;
    case 3:
    case 4:
      s.config.kind = sim::FlashKind::AmdX16;
      s.config.manufacturer = kind == 3 ? sim::AmdBootChip::kAmd : sim::AmdBootChip::kFujitsu;
      break;
    default: return std::nullopt;
  }
  DWORD fallback = s.config.kind == sim::FlashKind::AmdX16 ? sim::AmdBootChip::kLv160Bottom : 0x0016;
  s.config.deviceCode = uint16_t(settings::readDword(kFlashDeviceSetting, fallback));
  s.windowBase = settings::readDword(kFlashWindowSetting, kDefaultFlashWindow);
  s.config.times = sim::typicalTimes(s.config.kind);
  s.config.image = deviceDirectory() / "flash.img";
  return s;
}

HostedFlash::HostedFlash(sim::Clock& clock, const sim::FlashConfig& config, uint32_t windowBase)
    : flash_(std::make_shared<sim::SimulatedFlash>(clock, config)),
      windowBase_(windowBase),
      memoryController_(std::make_shared<RegisterFile>()) {
  if (!flash_->ok()) return;
  attachHardwareWindow(windowBase_, flash_->size(), std::make_shared<FlashWindow>(flash_));
  attachHardwareWindow(kOsTimerWindow, kOsTimerWindowSize, std::make_shared<OsTimerWindow>(flash_));
  attachHardwareWindow(kMemoryControllerWindow, kMemoryControllerWindowSize, memoryController_);
}

HostedFlash::~HostedFlash() {
  detachHardwareWindow(windowBase_);
  detachHardwareWindow(kOsTimerWindow);
  detachHardwareWindow(kMemoryControllerWindow);
}

uint32_t HostedFlash::memoryControllerRegister(uint32_t offset) const { return memoryController_->read32(offset); }

}  // namespace hdk::hw
