#include "DbStatus.h"

#include <cstdio>

namespace RecordDb {

void DbStatus::publish(uint32_t code) { detail::pendingCode = code == cDbOk ? cDbUnspecified : code; }

uint32_t DbStatus::pending() { return detail::pendingCode; }

const char* DbStatus::text() const {
  static char buffer[64];
  std::snprintf(buffer, sizeof buffer, "codeLocal=0x%x codeGlobal=0x%x", code_, detail::pendingCode.load());
  return buffer;
}

}  // namespace RecordDb
