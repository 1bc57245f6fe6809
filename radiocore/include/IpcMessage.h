// A cursor over one 1024-byte area of the channel: the request or answer, or a
// callback's data. Integers are 32-bit little-endian aligned to 4 from the
// area's start, texts UTF-16 with a zero character aligned to 2. Every read
// and write stays inside the area: a write that does not fit is dropped and
// marks the message overflowed, a read past the end gives 0 or null.
#pragma once

#include <cstdint>

#include "win32/kernel.h"
#include "win32/types.h"

class IpcMessage {
 public:
  // No area: writes do nothing, reads give 0 and null.
  IpcMessage() = default;
  // Over `area` (kAreaSize bytes); `lock`, when given, is entered here and
  // left when the message is destroyed.
  IpcMessage(uint8_t* area, int32_t code, CRITICAL_SECTION* lock = nullptr);
  ~IpcMessage();
  IpcMessage(const IpcMessage&) = delete;
  IpcMessage& operator=(const IpcMessage&) = delete;

  bool hasArea() const { return start_ != nullptr; }
  // The area's first byte (null when there is none).
  const uint8_t* data() const { return start_; }
  int32_t code() const { return code_; }

  void writeInt(int32_t value);
  // A null text is written as an empty one.
  void writeText(const WCHAR* text);
  int32_t readInt();
  // The text in place, the cursor moved past its zero character; null when
  // there is no area or no zero character before the area ends (then the
  // cursor stands at the end).
  const WCHAR* readText();

  void rewind();
  // Starts the message again from an empty area with a new code.
  void restart(int32_t code);
  uint32_t usedLength() const { return position_; }
  bool overflowed() const { return overflowed_; }
  // A read found the area's end before its item: the message was shorter
  // than its reader expected.
  bool exhausted() const { return exhausted_; }

 private:
  bool align(uint32_t boundary);

  uint8_t* start_ = nullptr;
  uint32_t position_ = 0;
  int32_t code_ = 0;
  CRITICAL_SECTION* lock_ = nullptr;
  bool overflowed_ = false;
  bool exhausted_ = false;
};
