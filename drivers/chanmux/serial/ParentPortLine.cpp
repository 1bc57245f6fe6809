#include "ParentPortLine.h"

#include "win32/errors.h"
#include "win32/files.h"

namespace chanmux {

bool ParentPortLine::open() {
  std::unique_lock lock(reopenLock_);
  if (open_) return true;
  SerialOpenHead* opened = port_.open(GENERIC_READ | GENERIC_WRITE, 0);
  if (!opened) return false;
  port_.control(opened, IOCTL_SERIAL_SET_TIMEOUTS, &timeouts_, sizeof timeouts_, nullptr, 0, nullptr);
  open_ = opened;
  return true;
}

void ParentPortLine::close() {
  SerialOpenHead* opened = open_.exchange(nullptr);
  if (!opened) return;
  // Calls in flight end within their time-outs; the close waits for them.
  const uint32_t none = 0;
  port_.control(opened, IOCTL_SERIAL_SET_WAIT_MASK, &none, sizeof none, nullptr, 0, nullptr);
  std::unique_lock lock(reopenLock_);
  port_.close(opened);
}

int ParentPortLine::write(std::span<const uint8_t> octets) {
  std::shared_lock lock(reopenLock_);
  SerialOpenHead* opened = open_;
  if (!opened) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  return port_.write(opened, octets.data(), static_cast<uint32_t>(octets.size()));
}

int ParentPortLine::read(std::span<uint8_t> octets) {
  return readWith(octets, &SerialHead::read);
}

int ParentPortLine::readReceived(std::span<uint8_t> octets) {
  return readWith(octets, &SerialHead::readReceived);
}

int ParentPortLine::readWith(std::span<uint8_t> octets, int (SerialHead::*how)(SerialOpenHead*, uint8_t*, uint32_t)) {
  std::shared_lock lock(reopenLock_);
  SerialOpenHead* opened = open_;
  if (!opened) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  return (port_.*how)(opened, octets.data(), static_cast<uint32_t>(octets.size()));
}

bool ParentPortLine::control(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize,
                             uint32_t* returned) {
  std::shared_lock lock(reopenLock_);
  SerialOpenHead* opened = open_;
  if (!opened) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  uint32_t count = 0;
  const bool ok = port_.control(opened, code, in, inSize, out, outSize, &count);
  if (returned) *returned = count;
  return ok;
}

void ParentPortLine::setReadTotalConstant(uint32_t ms) {
  std::unique_lock lock(reopenLock_);
  timeouts_.ReadTotalTimeoutConstant = ms;
  if (SerialOpenHead* opened = open_)
    port_.control(opened, IOCTL_SERIAL_SET_TIMEOUTS, &timeouts_, sizeof timeouts_, nullptr, 0, nullptr);
}

}  // namespace chanmux
