// The record database's diagnostic log. Lines go to the library's debug
// output, which discards them in this build.
#pragma once

#include <cstdint>

namespace RecordDb {

void dbLog(const char* text);
void dbLog(const char* text, uint32_t code);
void dbLog(const char* text, const char* detail);
// Logs the text when the condition is false; returns the condition.
bool dbCheck(bool condition, const char* text);

}  // namespace RecordDb
