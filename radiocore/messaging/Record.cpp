#include "Record.h"

#include <algorithm>

#include "RecordWalk.h"
#include "StreamPosSaver.h"
#include "StreamWords.h"

namespace RecordDb {

const Field* Record::find(uint32_t id) const {
  for (const Field& field : fields_) {
    if (field.getId() == id) return &field;
  }
  return nullptr;
}

DbStatus Record::getField(uint32_t id, Field& field) const {
  const Field* found = find(id);
  if (found == nullptr) return DbStatus(cDbNoSuchField);
  return field.copyFrom(*found);
}

DbStatus Record::getValue(uint32_t id, Data& value) const {
  const Field* found = find(id);
  if (found == nullptr) return DbStatus(cDbNoSuchField);
  return value.assign(found->getValue());
}

DbStatus Record::getValues(const uint32_t* ids, Data* values, uint32_t n) const {
  DbStatus status;
  for (uint32_t i = 0; i < n && status.isOk(); ++i) status = getValue(ids[i], values[i]);
  return status;
}

DbStatus Record::addField(uint32_t id, const Data& value) {
  Field field;
  DbStatus status = field.set(id, value);
  if (status.isOk()) status = fields_.insert(0, std::move(field));
  return status;
}

DbStatus Record::addFields(const uint32_t* ids, const Data* values, uint32_t n) {
  DbStatus status;
  for (uint32_t i = 0; i < n && status.isOk(); ++i) status = addField(ids[i], values[i]);
  return status;
}

DbStatus Record::matches(const Record& pattern) const {
  for (const Field& wanted : pattern.fields_) {
    const Field* mine = find(wanted.getId());
    if (mine == nullptr) return DbStatus(cDbNoSuchField);
    if (!(mine->getValue() == wanted.getValue())) return DbStatus(cDbNoMatch);
  }
  return DbStatus();
}

DbStatus Record::copyFrom(const Record& other) {
  Array<Field> copy;
  DbStatus status = copy.reserve(other.fields_.count());
  for (uint32_t i = 0; i < other.fields_.count() && status.isOk(); ++i) {
    Field field;
    status = field.copyFrom(other.fields_[i]);
    if (status.isOk()) status = copy.append(std::move(field));
  }
  if (status.isOk()) fields_ = std::move(copy);
  return status;
}

DbStatus Record::read(Stream& stream) { return readSome(stream, nullptr, 0, true); }

DbStatus Record::readFields(Stream& stream, const uint32_t* ids, uint32_t n) {
  return readSome(stream, ids, n, false);
}

DbStatus Record::readSome(Stream& stream, const uint32_t* ids, uint32_t n, bool all) {
  if (!all) {
    uint32_t size = 0, start = 0;
    const uint8_t* bytes = stream.contents(size);
    if (bytes != nullptr && stream.getPosition(start).isOk()) {
      uint32_t wanted[kMostWantedInMemory], wantedCount = 0, end = 0;
      if (walkRecord(bytes, size, start, ids, n, wanted, wantedCount, end)) {
        const DbStatus status = readWanted(stream, wanted, wantedCount, end);
        if (status.isOk()) return status;
      }
      stream.seek(start);
    }
  }
  StreamPosSaver guard(stream);
  uint32_t count = 0;
  DbStatus status = readWord(stream, count);
  if (status.isError()) return status;
  // A count the rest of the stream cannot hold is damage, found before
  // anything is allocated for it.
  if (count > 16 && count > stream.bytesLeft() / kSmallestField) return DbStatus(cDbCorruptStream);
  Array<Field> fields;
  status = fields.reserve(all ? count : std::min(count, n));
  for (uint32_t i = 0; i < count && status.isOk(); ++i) {
    bool wanted = all;
    if (!all) {
      // Every field starts with its id, kind tag and value word; a field
      // too short for them is damage whichever word is cut.
      uint32_t head[3] = {}, position = 0;
      status = stream.getPosition(position);
      if (status.isOk()) status = readWords(stream, head, 3);
      for (uint32_t k = 0; k < n && !wanted; ++k) wanted = ids[k] == head[0];
      if (status.isOk() && !wanted) status = Data::skip(stream, head[1], head[2]);
      if (status.isOk() && wanted) status = stream.seek(position);
    }
    if (status.isError() || !wanted) continue;
    Field field;
    status = field.read(stream);
    if (status.isOk()) status = fields.append(std::move(field));
  }
  if (status.isError()) return status;
  fields_ = std::move(fields);
  guard.commit();
  return status;
}

DbStatus Record::readWanted(Stream& stream, const uint32_t* starts, uint32_t n, uint32_t end) {
  Array<Field> fields;
  DbStatus status = fields.reserve(n);
  for (uint32_t i = 0; i < n && status.isOk(); ++i) {
    Field field;
    status = stream.seek(starts[i]);
    if (status.isOk()) status = field.read(stream);
    if (status.isOk()) status = fields.append(std::move(field));
  }
  if (status.isOk()) status = stream.seek(end);
  if (status.isOk()) fields_ = std::move(fields);
  return status;
}

DbStatus Record::write(Stream& stream) const {
  StreamPosSaver guard(stream);
  const uint32_t count = fields_.count();
  DbStatus status = writeWord(stream, count);
  for (uint32_t i = 0; i < count && status.isOk(); ++i) status = fields_[i].write(stream);
  if (status.isOk()) guard.commit();
  return status;
}

}  // namespace RecordDb
