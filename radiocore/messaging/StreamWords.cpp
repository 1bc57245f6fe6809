/*
 * Words pass through a small byte buffer and LittleEndian, so the stored form does not depend on
 * the machine's byte order.
 */
#include "StreamWords.h"

#include "LittleEndian.h"

namespace RecordDb {

DbStatus readWord(Stream& stream, uint32_t& value) { return readWords(stream, &value, 1); }

DbStatus readWords(Stream& stream, uint32_t* values, uint32_t n) {
  uint8_t bytes[16];
  if (n > 4) return DbStatus(cDbUnspecified);
  DbStatus status = stream.read(bytes, 4 * n);
  status.map(cDbEndOfStream, cDbCorruptStream);
  // The caller's values stay untouched unless the whole read succeeded.
  if (status.isOk()) {
    for (uint32_t i = 0; i < n; ++i) values[i] = LittleEndian::get32(bytes + 4 * i);
  }
  return status;
}

DbStatus writeWord(Stream& stream, uint32_t value) {
  uint8_t bytes[4];
  LittleEndian::put32(bytes, value);
  return stream.write(bytes, 4);
}

}  // namespace RecordDb
