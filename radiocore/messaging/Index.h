// An order of a table's records by key fields, kept in memory as record
// positions only. A search reads the key fields of the records it passes
// from the table, whose file's bytes are in memory: an index costs no memory
// per record beyond its position, and a table opens without a copy of every
// key value.
#pragma once

#include <cstdint>

#include "Array.h"
#include "Record.h"

namespace RecordDb {

class Table;

class Index {
 public:
  explicit Index(Table& table) : table_(&table) {}
  Index(const Index&) = delete;
  Index& operator=(const Index&) = delete;

  // Builds the index over every record of the table; `directions` may be
  // null for all ascending (non-zero ascending, 0 descending).
  DbStatus create0(uint32_t id, const uint32_t* keys, const uint8_t* directions, uint32_t n);
  // The same into a new index; this one keeps its content on failure.
  DbStatus create(uint32_t id, const uint32_t* keys, const uint8_t* directions, uint32_t n);

  // Inserts after every record that does not sort after this one.
  DbStatus insert(const Record& record, uint32_t position);
  void undoLastInsert();
  // Insertion mode: the ordinal after the last record not sorting after the
  // pattern. Exact mode: the first record equal to it, or cDbNotFound.
  DbStatus search(const Record& pattern, bool exact, uint32_t& ordinal);
  // -1, 0 or +1 for a against b; cDbKindsDiffer when a key cannot be compared.
  DbStatus compare(const Record& a, const Record& b, int& result) const;

  uint32_t getId() const { return id_; }
  uint32_t getCount() const;
  DbStatus get(uint32_t ordinal, uint32_t& position) const;
  DbStatus contains(uint32_t position) const;
  DbStatus ordinalOf(uint32_t position, uint32_t& ordinal) const;
  // Drops the position and moves every later one down by `length`.
  DbStatus removeAndShift(uint32_t position, uint32_t length);
  void transfer(Index& other);

 private:
  DbStatus keysOf(const Record& record, Record& keys) const;
  // The key fields of the record at the ordinal, read from the table.
  DbStatus keysAt(uint32_t ordinal, Record& keys);
  // Fills the positions in this index's order from the file's bytes in
  // memory; `done` stays false where they cannot be taken from there (no
  // bytes in memory, a record out of the ordinary, keys of mixed kinds).
  DbStatus orderInMemory(bool& done);
  // The same by reading each record's key fields and comparing them as
  // fields, reporting the first that cannot be read or compared.
  DbStatus orderByReading();
  // The order of two records' values of the key at ordinal k; a missing
  // field is null.
  DbStatus compareKey(uint32_t k, const Field* left, const Field* right, int& result) const;

  Table* table_;
  uint32_t id_ = 0;
  Array<uint32_t> keys_;
  Array<uint8_t> directions_;
  Array<uint32_t> positions_;
  int64_t lastInsertion_ = -1;
};

}  // namespace RecordDb
