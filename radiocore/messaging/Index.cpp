#include "Index.h"

#include "DbLog.h"
#include "Table.h"

namespace RecordDb {

DbStatus Index::create0(uint32_t id, const uint32_t* keys, const uint8_t* directions, uint32_t n) {
  if (keys_.count() > 0 || positions_.count() > 0) {
    dbLog("Unexpected state (Index::create0).");
    keys_.clear();
    directions_.clear();
    positions_.clear();
  }
  lastInsertion_ = -1;
  uint32_t position = 0;
  DbStatus status = table_->getBeginPosition(position);
  if (status.isError()) return status;
  id_ = id;
  for (uint32_t i = 0; i < n && status.isOk(); ++i) {
    status = keys_.append(keys[i]);
    if (status.isOk()) status = directions_.append(directions != nullptr ? directions[i] : 1);
  }
  if (status.isOk()) status = positions_.reserve(table_->getCount());
  while (status.isOk()) {
    Record record;
    const uint32_t at = position;
    status = table_->readRecord(position, record);
    if (status.isEndOfStream()) return DbStatus();
    if (status.isOk()) status = insert(record, at);
  }
  return status;
}

DbStatus Index::create(uint32_t id, const uint32_t* keys, const uint8_t* directions, uint32_t n) {
  Index fresh(*table_);
  DbStatus status = fresh.create0(id, keys, directions, n);
  if (status.isOk()) transfer(fresh);
  return status;
}

void Index::transfer(Index& other) {
  table_ = other.table_;
  id_ = other.id_;
  keys_ = std::move(other.keys_);
  directions_ = std::move(other.directions_);
  positions_ = std::move(other.positions_);
  lastInsertion_ = other.lastInsertion_;
  other.lastInsertion_ = -1;
}

DbStatus Index::compare(const Record& a, const Record& b, int& result) const {
  result = 0;
  for (uint32_t k = 0; k < keys_.count(); ++k) {
    const int ascending = directions_[k] != 0 ? 1 : -1;
    const Field* left = a.find(keys_[k]);
    const Field* right = b.find(keys_[k]);
    if (left == nullptr && right == nullptr) continue;
    if (left == nullptr) {
      result = -ascending;
      return DbStatus();
    }
    if (right == nullptr) {
      result = ascending;
      return DbStatus();
    }
    if (!left->getValue().isComparableWith(right->getValue())) return DbStatus(cDbKindsDiffer);
    if (left->getValue() < right->getValue()) {
      result = -ascending;
      return DbStatus();
    }
    if (left->getValue() > right->getValue()) {
      result = ascending;
      return DbStatus();
    }
  }
  return DbStatus();
}

DbStatus Index::search(const Record& pattern, bool exact, uint32_t& ordinal) {
  uint32_t low = 0, high = positions_.count();
  bool seen = false;
  while (low < high) {
    const uint32_t mid = low + (high - low) / 2;
    uint32_t position = positions_[mid];
    Record record;
    DbStatus status = table_->readRecord(position, record);
    if (status.isError()) return status;
    int result = 0;
    status = compare(pattern, record, result);
    if (status.isError()) return status;
    if (!exact) {
      if (result >= 0) {
        low = mid + 1;
      } else {
        high = mid;
      }
    } else if (result > 0) {
      low = mid + 1;
    } else {
      if (result == 0) seen = true;
      high = mid;
    }
  }
  ordinal = low;
  if (exact && !seen) return DbStatus(cDbNotFound);
  return DbStatus();
}

DbStatus Index::insert(const Record& record, uint32_t position) {
  uint32_t ordinal = 0;
  DbStatus status = search(record, false, ordinal);
  if (status.isOk()) status = positions_.insert(ordinal, position);
  if (status.isOk()) lastInsertion_ = ordinal;
  return status;
}

void Index::undoLastInsert() {
  if (lastInsertion_ >= 0) positions_.remove(static_cast<uint32_t>(lastInsertion_));
  lastInsertion_ = -1;
}

uint32_t Index::getCount() const {
  dbCheck(positions_.count() == table_->getCount(), "Unexpected state (Index::getCount).");
  return positions_.count();
}

DbStatus Index::get(uint32_t ordinal, uint32_t& position) const {
  if (ordinal >= positions_.count()) return DbStatus(cDbOutOfRange);
  position = positions_[ordinal];
  return DbStatus();
}

DbStatus Index::ordinalOf(uint32_t position, uint32_t& ordinal) const { return positions_.indexOf(position, ordinal); }

DbStatus Index::contains(uint32_t position) const {
  uint32_t ordinal = 0;
  return ordinalOf(position, ordinal);
}

DbStatus Index::removeAndShift(uint32_t position, uint32_t length) {
  DbStatus status = positions_.removeValue(position);
  if (status.isError()) return status;
  for (uint32_t& later : positions_) {
    if (later > position) later -= length;
  }
  lastInsertion_ = -1;
  return status;
}

}  // namespace RecordDb
