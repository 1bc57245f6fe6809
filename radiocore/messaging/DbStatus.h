// The outcome of every operation of the record database. Besides each
// status's own code there is one pending code for the whole library: it
// carries the failure of an operation that cannot return a status (a
// constructor that copies), and while it is set it is every status's
// effective code.
#pragma once

#include <atomic>
#include <cstdint>

namespace RecordDb {

enum DbCode : uint32_t {
  cDbOk = 0,
  cDbUnspecified = 0x20000001,
  cDbOutOfMemory = 0x20000002,
  cDbOutOfRange = 0x20000003,
  cDbEndOfStream = 0x20000004,
  cDbCorruptStream = 0x20000005,
  cDbNoSuchField = 0x20000006,
  cDbNoSuchIndex = 0x20000007,
  cDbKindsDiffer = 0x20000008,
  cDbNotFound = 0x20000009,
  cDbNoRecord = 0x2000000A,
  cDbPositionNotIndexed = 0x2000000B,
  cDbNoMatch = 0x2000000C,
  cDbCapacityTooSmall = 0x2000000D,
  cDbSetterFailed = 0x2000000E,
  cDbRecipientsUnwritable = 0x2000000F,
};

namespace detail {
// The pending code. Statuses are made and tested on every word the database
// reads, so what they do with it is inline.
inline std::atomic<uint32_t> pendingCode{0};

// Stored only when set, since a store on each of the many statuses costs far
// more than the load.
inline void clearPending() {
  if (pendingCode.load(std::memory_order_relaxed) != 0) pendingCode.store(0, std::memory_order_relaxed);
}
}  // namespace detail

class DbStatus {
 public:
  // Both clear the pending code.
  DbStatus() { detail::clearPending(); }
  // A code of 0 is stored as cDbUnspecified.
  explicit DbStatus(uint32_t code) : code_(code == cDbOk ? cDbUnspecified : code) { detail::clearPending(); }
  DbStatus(const DbStatus& other) : code_(other.code_) {}
  DbStatus& operator=(const DbStatus& other) {
    code_ = other.code_;
    return *this;
  }

  void setCode(uint32_t code) { code_ = code; }
  // When the own code is `from` it becomes `to`.
  void map(uint32_t from, uint32_t to) {
    if (code_ == from) code_ = to;
  }
  void reset() {
    code_ = cDbOk;
    detail::clearPending();
  }

  uint32_t getCode() const {
    const uint32_t pendingNow = detail::pendingCode.load(std::memory_order_relaxed);
    return pendingNow != 0 ? pendingNow : code_;
  }
  uint32_t getOwnCode() const { return code_; }
  bool isOk() const { return getCode() == cDbOk; }
  bool isError() const { return !isOk(); }
  bool isEndOfStream() const { return getCode() == cDbEndOfStream; }

  static void publish(uint32_t code);
  static uint32_t pending();

  // "codeLocal=0x%x codeGlobal=0x%x", in a buffer shared by every status.
  const char* text() const;

 private:
  uint32_t code_ = cDbOk;
};

}  // namespace RecordDb
