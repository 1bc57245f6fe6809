/*
 * Keeps three things in step with the stream: the record count, the sorted list of record starts
 * and the indexes, which refer to records by position. Opening scans the stream once for the count
 * and the starts; indexes begin empty and are added by createIndex afterwards. Reads go through
 * readAt, which seeks first, so no call depends on where an earlier one left the stream. Append
 * and delete change the stream first and then the starts and indexes, and a delete has to move
 * every later position down.
 */
#include "Table.h"

#include <algorithm>
#include <new>

#include "DbLog.h"
#include "MemoryStream.h"
#include "StreamFile.h"

namespace RecordDb {

// The table is closed before the new file is tried, so a failed open leaves it closed.
DbStatus Table::open(const WCHAR* path) {
  close();
  std::unique_ptr<StreamFile> file(new (std::nothrow) StreamFile());
  if (!file) return DbStatus(cDbOutOfMemory);
  DbStatus status = file->open(path);
  if (status.isError()) return status;
  return open(std::move(file));
}

DbStatus Table::open(std::unique_ptr<Stream> stream) {
  close();
  stream_ = std::move(stream);
  return countRecords();
}

// Two sound records of 40 and 60 bytes followed by damage give starts 0 and 40, a count of 2 and
// an intact size of 100, and the damage's status is returned. Only a scan that reaches the end of
// the stream sets sound_, which is what lets recordStarts hand out the list.
DbStatus Table::countRecords() {
  count_ = 0;
  sound_ = false;
  starts_.clear();
  uint32_t position = 0;
  DbStatus status = getBeginPosition(position);
  intactSize_ = position;
  // Only the records' bounds and soundness matter here: no field is kept.
  while (status.isOk()) {
    Record record;
    // Noted before the read, which moves the position past the record.
    const uint32_t start = position;
    status = readRecordFields(position, record, nullptr, 0);
    if (status.isOk()) status = starts_.append(start);
    if (status.isOk()) {
      ++count_;
      intactSize_ = position;
    }
  }
  if (!status.isEndOfStream()) return status;
  sound_ = true;
  return DbStatus();
}

void Table::close() {
  stream_.reset();
  indexes_.clear();
  count_ = 0;
  intactSize_ = 0;
  starts_.clear();
  sound_ = false;
}

DbStatus Table::getBeginPosition(uint32_t& position) {
  if (!stream_) return DbStatus(cDbUnspecified);
  return stream_->getBeginPosition(position);
}

const uint8_t* Table::contents(uint32_t& size) {
  size = 0;
  return stream_ ? stream_->contents(size) : nullptr;
}

DbStatus Table::readRecord(uint32_t& position, Record& record) { return readAt(position, record, nullptr, 0, true); }

DbStatus Table::readRecordFields(uint32_t& position, Record& record, const uint32_t* ids, uint32_t n) {
  return readAt(position, record, ids, n, false);
}

DbStatus Table::readAt(uint32_t& position, Record& record, const uint32_t* ids, uint32_t n, bool all) {
  if (!stream_) return DbStatus(cDbUnspecified);
  DbStatus status = stream_->seek(position);
  if (status.isError()) return status;
  // Asked before any parsing, so that a stream ending between two records is reported as the end.
  bool eof = false;
  status = stream_->isEof(eof);
  if (status.isError()) return status;
  if (eof) return DbStatus(cDbEndOfStream);
  status = all ? record.read(*stream_) : record.readFields(*stream_, ids, n);
  // The caller's position moves only after a full read; on a failure it still marks the record
  // that could not be read.
  if (status.isOk()) status = stream_->getPosition(position);
  return status;
}

DbStatus Table::append(const Record& record) {
  if (!stream_) return DbStatus(cDbUnspecified);
  DbStatus status = stream_->seekToEnd();
  uint32_t position = 0;
  if (status.isOk()) status = stream_->getPosition(position);
  if (status.isError()) return status;
  // The file is write-through: one write costs one trip to the storage, so
  // the record goes out whole.
  MemoryStream bytes;
  status = record.write(bytes);
  if (status.isOk()) status = stream_->write(bytes.bytes().data(), static_cast<uint32_t>(bytes.bytes().size()));
  // Remembers whether the start was added, so that the rollback takes away only what this call put
  // in.
  bool started = false;
  if (status.isOk()) {
    status = starts_.append(position);
    started = status.isOk();
  }
  size_t inserted = 0;
  if (status.isOk()) {
    for (; inserted < indexes_.size(); ++inserted) {
      status = indexes_[inserted]->insert(record, position);
      if (status.isError()) break;
    }
  }
  // The rollback undoes the indexes that took the record, not the one that refused it: if the
  // second of three fails, `inserted` is 1 and only the first is undone. Truncating at the old end
  // also removes a partly written record. The caller gets the first failure even when the
  // truncation fails too.
  if (status.isError()) {
    for (size_t i = 0; i < inserted; ++i) indexes_[i]->undoLastInsert();
    if (started) starts_.remove(starts_.count() - 1);
    const DbStatus cut = stream_->truncate(position);
    if (cut.isError()) dbLog("Cannot cut the file - probably the DB state is inconsistent", cut.text());
    return status;
  }
  ++count_;
  return status;
}

DbStatus Table::insert(const uint32_t* ids, const Data* values, uint32_t n) {
  Record record;
  DbStatus status = record.addFields(ids, values, n);
  if (status.isOk()) status = append(record);
  return status;
}

// Reads whole records from the beginning until one matches. Reaching the end becomes cDbNotFound,
// and a damaged record ends the search with its own error, even if a match lies beyond it. The
// position and record passed in change only on a match.
DbStatus Table::find(const Record& pattern, uint32_t& position, Record& record) {
  uint32_t at = 0;
  DbStatus status = getBeginPosition(at);
  while (status.isOk()) {
    const uint32_t start = at;
    Record candidate;
    status = readRecord(at, candidate);
    if (status.isEndOfStream()) return DbStatus(cDbNotFound);
    if (status.isError()) return status;
    if (candidate.matches(pattern).isOk()) {
      position = start;
      record.transfer(candidate);
      return DbStatus();
    }
  }
  return status;
}

// Should two indexes share an id, the one created last is found, as new ones go to the front. The
// table keeps ownership, so the pointer is good only until the table is closed or opened again.
DbStatus Table::getIndex(uint32_t id, Index*& index) {
  for (const auto& candidate : indexes_) {
    if (candidate->getId() == id) {
      index = candidate.get();
      return DbStatus();
    }
  }
  return DbStatus(cDbNoSuchIndex);
}

DbStatus Table::getRecord(uint32_t indexId, uint32_t ordinal, Record& record) {
  Index* index = nullptr;
  DbStatus status = getIndex(indexId, index);
  if (status.isError()) return status;
  dbCheck(index->getCount() == count_, "Unexpected state (Table::getRecord).");
  uint32_t position = 0;
  status = index->get(ordinal, position);
  if (status.isOk()) status = readRecord(position, record);
  return status;
}

// The record is read only to learn where it ends. For a record from 40 to 100, the stream is cut
// from 100 down to 40 and each index moves its later positions down by 60.
DbStatus Table::deleteRecord(uint32_t position) {
  uint32_t end = position;
  Record record;
  DbStatus status = readRecord(end, record);
  if (status.isError()) return status;
  // Every index is asked before the cut, because the bytes cannot be brought back once an index
  // turns out not to know the record.
  for (const auto& index : indexes_) {
    if (index->contains(position).isError()) return DbStatus(cDbPositionNotIndexed);
  }
  status = stream_->cut(position, end);
  if (status.isError()) return status;
  for (const auto& index : indexes_) {
    // The record is already gone from the file, so a failure here is logged and the other indexes
    // are still shifted.
    const DbStatus shifted = index->removeAndShift(position, end - position);
    if (shifted.isError()) {
      dbLog("Unexpected state - probably the DB state is inconsistent (Table::deleteRecord).", shifted.text());
    }
  }
  forgetStart(position, end - position);
  --count_;
  return DbStatus();
}

void Table::forgetStart(uint32_t position, uint32_t length) {
  // The binary search relies on the starts being in ascending order, which appending at the end
  // and shifting evenly both keep.
  uint32_t* const at = std::lower_bound(starts_.begin(), starts_.end(), position);
  // Bytes cut from inside a record (a position no record starts at) leave
  // no start to trust.
  if (at == starts_.end() || *at != position) {
    sound_ = false;
    return;
  }
  // With starts 0, 40 and 100, deleting 60 bytes at 40 first turns 100 into 40 and then drops the
  // entry that was deleted, leaving 0 and 40.
  for (uint32_t* later = at + 1; later != starts_.end(); ++later) *later -= length;
  starts_.remove(static_cast<uint32_t>(at - starts_.begin()));
}

// Deletes only the first match in file order; later matches stay.
DbStatus Table::deleteMatching(const Record& pattern) {
  uint32_t position = 0;
  Record record;
  DbStatus status = find(pattern, position, record);
  if (status.isOk()) status = deleteRecord(position);
  return status;
}

DbStatus Table::createIndex(uint32_t id, const uint32_t* keys, const uint8_t* directions, uint32_t n) {
  std::unique_ptr<Index> index(new (std::nothrow) Index(*this));
  if (!index) return DbStatus(cDbOutOfMemory);
  DbStatus status = index->create(id, keys, directions, n);
  // A failed index would hold none of the records, and every later delete
  // would fail on it: it is not kept.
  if (status.isError()) return status;
  try {
    // The vector holds pointers, so indexes already handed out by getIndex do not move when it
    // grows.
    indexes_.insert(indexes_.begin(), std::move(index));
  } catch (const std::bad_alloc&) {
    return DbStatus(cDbOutOfMemory);
  }
  return status;
}

DbStatus Table::createIndex(uint32_t id, uint32_t key, uint8_t direction) {
  return createIndex(id, &key, &direction, 1);
}

DbStatus Table::ordinalOf(uint32_t indexId, uint32_t position, uint32_t& ordinal) {
  Index* index = nullptr;
  DbStatus status = getIndex(indexId, index);
  if (status.isOk()) status = index->ordinalOf(position, ordinal);
  return status;
}

}  // namespace RecordDb
