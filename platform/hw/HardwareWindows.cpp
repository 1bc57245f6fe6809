#include <map>
#include <mutex>

#include "hdk/HardwareWindow.h"
#include "win32/errors.h"

namespace hdk {
namespace {

struct Attached {
  uint32_t size;
  std::shared_ptr<HardwareWindow> window;
};

std::mutex windowsMutex;
std::map<uint32_t, Attached> windows;

// A driver's view: a range of an attached window, bounds-checked.
class WindowView final : public HardwareWindow {
 public:
  WindowView(std::shared_ptr<HardwareWindow> window, uint32_t base, uint32_t size)
      : window_(std::move(window)), base_(base), size_(size) {}
  uint16_t read16(uint32_t offset) override { return inside(offset, 2) ? window_->read16(base_ + offset) : 0xFFFF; }
  uint32_t read32(uint32_t offset) override {
    return inside(offset, 4) ? window_->read32(base_ + offset) : 0xFFFFFFFFu;
  }
  void readWords(uint32_t offset, uint16_t* out, uint32_t count) override {
    if (uint64_t(count) * 2 <= UINT32_MAX && inside(offset, count * 2)) return window_->readWords(base_ + offset, out, count);
    HardwareWindow::readWords(offset, out, count);
  }
  void write16(uint32_t offset, uint16_t value) override {
    if (inside(offset, 2)) window_->write16(base_ + offset, value);
  }
  void write32(uint32_t offset, uint32_t value) override {
    if (inside(offset, 4)) window_->write32(base_ + offset, value);
  }

 private:
  bool inside(uint32_t offset, uint32_t width) const { return offset <= size_ && width <= size_ - offset; }
  std::shared_ptr<HardwareWindow> window_;
  uint32_t base_, size_;
};

}  // namespace

std::shared_ptr<HardwareWindow> MapHardwareWindow(uint32_t address, uint32_t size) {
  std::lock_guard lock(windowsMutex);
  auto it = windows.upper_bound(address);
  if (size != 0 && it != windows.begin()) {
    --it;
    uint64_t offset = uint64_t(address) - it->first;
    if (offset + size <= it->second.size)
      return std::make_shared<WindowView>(it->second.window, uint32_t(offset), size);
  }
  SetLastError(ERROR_INVALID_ADDRESS);
  return nullptr;
}

void attachHardwareWindow(uint32_t address, uint32_t size, std::shared_ptr<HardwareWindow> window) {
  std::lock_guard lock(windowsMutex);
  windows[address] = Attached{size, std::move(window)};
}

void detachHardwareWindow(uint32_t address) {
  std::lock_guard lock(windowsMutex);
  windows.erase(address);
}

}  // namespace hdk
