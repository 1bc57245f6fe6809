// A record of the database: its fields in stored order. On a stream: the
// 4-byte field count, then each field. Ids need not be unique; lookups take
// the first field with the id.
#pragma once

#include <cstdint>

#include "Array.h"
#include "Field.h"

namespace RecordDb {

class Record : public Streamable {
 public:
  Record() = default;
  Record(Record&& other) noexcept = default;
  Record& operator=(Record&& other) noexcept = default;
  virtual ~Record() = default;

  DbStatus getField(uint32_t id, Field& field) const;
  DbStatus getValue(uint32_t id, Data& value) const;
  // Stops at the first id that fails.
  DbStatus getValues(const uint32_t* ids, Data* values, uint32_t n) const;
  // Puts a copy of the value first, before every existing field.
  DbStatus addField(uint32_t id, const Data& value);
  // Each pair in turn, so the last pair ends up first.
  DbStatus addFields(const uint32_t* ids, const Data* values, uint32_t n);
  // Every field of the pattern has an equal value here (cDbNoSuchField,
  // cDbNoMatch otherwise).
  DbStatus matches(const Record& pattern) const;
  // The first field with the id, or null.
  const Field* find(uint32_t id) const;
  DbStatus copyFrom(const Record& other);
  void transfer(Record& other) { fields_ = std::move(other.fields_); }
  void clear() { fields_.clear(); }
  uint32_t getFieldCount() const { return fields_.count(); }
  const Field& getFieldAt(uint32_t ordinal) const { return fields_[ordinal]; }

  DbStatus read(Stream& stream) override;
  // Reads only the fields with one of the n ids and moves past the others,
  // checking them as read does; with n = 0 it keeps no field.
  DbStatus readFields(Stream& stream, const uint32_t* ids, uint32_t n);
  DbStatus write(Stream& stream) const override;

 private:
  DbStatus readSome(Stream& stream, const uint32_t* ids, uint32_t n, bool all);
  // Reads the fields that start at `starts` and leaves the stream at `end`.
  DbStatus readWanted(Stream& stream, const uint32_t* starts, uint32_t n, uint32_t end);

  Array<Field> fields_;
};

}  // namespace RecordDb
