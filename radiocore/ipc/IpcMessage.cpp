#include "IpcMessage.h"

#include <cstring>

#include "IpcCodes.h"

IpcMessage::IpcMessage(uint8_t* area, int32_t code, CRITICAL_SECTION* lock) : start_(area), code_(code), lock_(lock) {
  if (lock_) EnterCriticalSection(lock_);
}

IpcMessage::~IpcMessage() {
  if (lock_) LeaveCriticalSection(lock_);
}

bool IpcMessage::align(uint32_t boundary) {
  uint32_t aligned = (position_ + boundary - 1) / boundary * boundary;
  if (aligned > ipc::kAreaSize) return false;
  position_ = aligned;
  return true;
}

void IpcMessage::writeInt(int32_t value) {
  if (!start_) return;
  if (!align(4) || position_ + 4 > ipc::kAreaSize) {
    overflowed_ = true;
    return;
  }
  auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) start_[position_ + i] = static_cast<uint8_t>(bits >> (8 * i));
  position_ += 4;
}

void IpcMessage::writeText(const WCHAR* text) {
  if (!start_) return;
  size_t length = 0;
  if (text) {
    while (text[length] != 0) ++length;
  }
  size_t bytes = (length + 1) * 2;
  if (!align(2) || position_ + bytes > ipc::kAreaSize) {
    overflowed_ = true;
    return;
  }
  for (size_t i = 0; i < length; ++i) {
    start_[position_ + 2 * i] = static_cast<uint8_t>(text[i]);
    start_[position_ + 2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
  }
  start_[position_ + bytes - 2] = 0;
  start_[position_ + bytes - 1] = 0;
  position_ += static_cast<uint32_t>(bytes);
}

int32_t IpcMessage::readInt() {
  if (!start_) return 0;
  if (!align(4) || position_ + 4 > ipc::kAreaSize) {
    position_ = ipc::kAreaSize;
    exhausted_ = true;
    return 0;
  }
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(start_[position_ + i]) << (8 * i);
  position_ += 4;
  return static_cast<int32_t>(bits);
}

const WCHAR* IpcMessage::readText() {
  if (!start_) return nullptr;
  if (!align(2)) {
    exhausted_ = true;
    return nullptr;
  }
  for (uint32_t at = position_; at + 2 <= ipc::kAreaSize; at += 2) {
    if (start_[at] == 0 && start_[at + 1] == 0) {
      const auto* text = reinterpret_cast<const WCHAR*>(start_ + position_);
      position_ = at + 2;
      return text;
    }
  }
  position_ = ipc::kAreaSize;
  exhausted_ = true;
  return nullptr;
}

void IpcMessage::rewind() { position_ = 0; }

void IpcMessage::restart(int32_t code) {
  code_ = code;
  position_ = 0;
  overflowed_ = false;
  exhausted_ = false;
}
