#include "Field.h"

#include "StreamPosSaver.h"

namespace RecordDb {

namespace {

uint32_t get32(const uint8_t* in) {
  return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
         static_cast<uint32_t>(in[3]) << 24;
}

}  // namespace

Field& Field::operator=(const Field& other) {
  if (this != &other) copyFrom(other);
  return *this;
}

DbStatus Field::copyFrom(const Field& other) { return set(other.id_, other.value_); }

DbStatus Field::set(uint32_t id, const Data& value) {
  Data copy;
  DbStatus status = copy.assign(value);
  if (status.isError()) return status;
  id_ = id;
  value_.transfer(copy);
  return status;
}

DbStatus Field::read(Stream& stream) {
  StreamPosSaver guard(stream);
  uint8_t bytes[4];
  DbStatus status = stream.read(bytes, 4);
  status.map(cDbEndOfStream, cDbCorruptStream);
  if (status.isError()) return status;
  Data value;
  status = value.read(stream);
  if (status.isError()) return status;
  id_ = get32(bytes);
  value_.transfer(value);
  guard.commit();
  return status;
}

DbStatus Field::write(Stream& stream) const {
  StreamPosSaver guard(stream);
  const uint8_t bytes[4] = {static_cast<uint8_t>(id_), static_cast<uint8_t>(id_ >> 8),
                            static_cast<uint8_t>(id_ >> 16), static_cast<uint8_t>(id_ >> 24)};
  DbStatus status = stream.write(bytes, 4);
  if (status.isOk()) status = value_.write(stream);
  if (status.isOk()) guard.commit();
  return status;
}

}  // namespace RecordDb
