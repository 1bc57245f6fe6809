#include "DbLog.h"

namespace RecordDb {

// The library's debug output discards every line in this build, so nothing
// is formatted.
void dbLog(const char*) {}
void dbLog(const char*, uint32_t) {}
void dbLog(const char*, const char*) {}

bool dbCheck(bool condition, const char* text) {
  if (!condition) dbLog(text);
  return condition;
}

}  // namespace RecordDb
