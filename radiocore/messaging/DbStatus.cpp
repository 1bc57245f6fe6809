#include "DbStatus.h"

#include <atomic>
#include <cstdio>

namespace RecordDb {

namespace {

std::atomic<uint32_t> pendingCode{0};

}  // namespace

DbStatus::DbStatus() { pendingCode = 0; }

DbStatus::DbStatus(uint32_t code) : code_(code == cDbOk ? cDbUnspecified : code) { pendingCode = 0; }

void DbStatus::map(uint32_t from, uint32_t to) {
  if (code_ == from) code_ = to;
}

void DbStatus::reset() {
  code_ = cDbOk;
  pendingCode = 0;
}

uint32_t DbStatus::getCode() const {
  const uint32_t pendingNow = pendingCode;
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
