// A table of the record database: records back to back in one file, from
// position 0 to the end, with no header or padding, and any number of
// indexes over them kept in memory. Nothing is cached: every call reads from
// and writes to the file.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Index.h"
#include "Record.h"
#include "Stream.h"

namespace RecordDb {

class Table {
 public:
  Table() = default;
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  ~Table() { close(); }

  // Counts the records. A damaged record ends opening with cDbCorruptStream;
  // the table then counts the records before it.
  DbStatus open(const WCHAR* path);
  // Opens on a stream made by the caller (already open).
  DbStatus open(std::unique_ptr<Stream> stream);
  void close();
  bool isOpen() const { return stream_ != nullptr; }
  uint32_t getCount() const { return count_; }
  // Where the records counted at open end: the damage's start after a
  // cDbCorruptStream.
  uint32_t getIntactSize() const { return intactSize_; }

  DbStatus getBeginPosition(uint32_t& position);
  // The file's bytes when its stream holds them in memory (valid until the
  // next change to the table); null otherwise.
  const uint8_t* contents(uint32_t& size);
  // Where each record starts, in file order, while every record of the
  // file is known sound; null after an open that found damage.
  const Array<uint32_t>* recordStarts() const { return sound_ ? &starts_ : nullptr; }
  // Reads the record at the position and moves the position past it;
  // cDbEndOfStream at or past the end of the file.
  DbStatus readRecord(uint32_t& position, Record& record);
  // The same keeping only the fields with one of the n ids.
  DbStatus readRecordFields(uint32_t& position, Record& record, const uint32_t* ids, uint32_t n);
  // A failure leaves the file and every index as they were.
  DbStatus append(const Record& record);
  // The fields land in the file in the reverse of the given order.
  DbStatus insert(const uint32_t* ids, const Data* values, uint32_t n);
  // The first record in file order matching the pattern; never uses an index.
  DbStatus find(const Record& pattern, uint32_t& position, Record& record);
  DbStatus getRecord(uint32_t indexId, uint32_t ordinal, Record& record);
  DbStatus deleteRecord(uint32_t position);
  DbStatus deleteMatching(const Record& pattern);
  // A new index goes first in the list. One that cannot be built is not kept.
  DbStatus createIndex(uint32_t id, const uint32_t* keys, const uint8_t* directions, uint32_t n);
  DbStatus createIndex(uint32_t id, uint32_t key, uint8_t direction);
  DbStatus getIndex(uint32_t id, Index*& index);
  DbStatus ordinalOf(uint32_t indexId, uint32_t position, uint32_t& ordinal);

 private:
  DbStatus countRecords();
  // Drops the start of a record whose bytes were cut, moving later starts down.
  void forgetStart(uint32_t position, uint32_t length);
  DbStatus readAt(uint32_t& position, Record& record, const uint32_t* ids, uint32_t n, bool all);

  std::unique_ptr<Stream> stream_;
  std::vector<std::unique_ptr<Index>> indexes_;
  uint32_t count_ = 0;
  uint32_t intactSize_ = 0;
  Array<uint32_t> starts_;
  bool sound_ = false;
};

}  // namespace RecordDb
