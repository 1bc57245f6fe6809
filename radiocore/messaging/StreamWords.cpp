#include "StreamWords.h"

#include "LittleEndian.h"

namespace RecordDb {

DbStatus readWord(Stream& stream, uint32_t& value) {
  uint8_t bytes[4];
  DbStatus status = stream.read(bytes, 4);
  status.map(cDbEndOfStream, cDbCorruptStream);
  if (status.isOk()) value = LittleEndian::get32(bytes);
  return status;
}

DbStatus writeWord(Stream& stream, uint32_t value) {
  uint8_t bytes[4];
  LittleEndian::put32(bytes, value);
  return stream.write(bytes, 4);
}

}  // namespace RecordDb
