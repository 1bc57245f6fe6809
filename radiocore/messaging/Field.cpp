#include "Field.h"

#include "StreamPosSaver.h"
#include "StreamWords.h"

namespace RecordDb {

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
  uint32_t id = 0;
  DbStatus status = readWord(stream, id);
  if (status.isError()) return status;
  Data value;
  status = value.read(stream);
  if (status.isError()) return status;
  id_ = id;
  value_.transfer(value);
  guard.commit();
  return status;
}

DbStatus Field::write(Stream& stream) const {
  StreamPosSaver guard(stream);
  DbStatus status = writeWord(stream, id_);
  if (status.isOk()) status = value_.write(stream);
  if (status.isOk()) guard.commit();
  return status;
}

}  // namespace RecordDb
