// The 32-bit words of the record database's stream form. Inside a value, a
// field or a record a word cut short is damage, not the end of the stream.
#pragma once

#include <cstdint>

#include "DbStatus.h"
#include "Stream.h"

namespace RecordDb {

DbStatus readWord(Stream& stream, uint32_t& value);
// Up to 4 words in one read.
DbStatus readWords(Stream& stream, uint32_t* values, uint32_t n);
DbStatus writeWord(Stream& stream, uint32_t value);

}  // namespace RecordDb
