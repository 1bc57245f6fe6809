#include "DbStatus.h"

#include <atomic>
#include <cstdio>

namespace RecordDb {

namespace {

std::atomic<uint32_t> pendingCode{0};

// Every status clears the pending code; it is stored only when set, since a
// store on each of the many statuses costs far more than the load.
void clearPending() {
  if (pendingCode.load(std::memory_order_relaxed) != 0) pendingCode.store(0, std::memory_order_relaxed);
}

}  // namespace

DbStatus::DbStatus() { clearPending(); }

DbStatus::DbStatus(uint32_t code) : code_(code == cDbOk ? cDbUnspecified : code) { clearPending(); }

void DbStatus::map(uint32_t from, uint32_t to) {
  if (code_ == from) code_ = to;
}

void DbStatus::reset() {
  code_ = cDbOk;
  clearPending();
}

uint32_t DbStatus::getCode() const {
  const uint32_t pendingNow = pendingCode.load(std::memory_order_relaxed);
  return pendingNow != 0 ? pendingNow : code_;
}

void DbStatus::publish(uint32_t code) { pendingCode = code == cDbOk ? cDbUnspecified : code; }

uint32_t DbStatus::pending() { return pendingCode; }

const char* DbStatus::text() const {
  static char buffer[64];
  std::snprintf(buffer, sizeof buffer, "codeLocal=0x%x codeGlobal=0x%x", code_, pendingCode.load());
  return buffer;
}

}  // namespace RecordDb
