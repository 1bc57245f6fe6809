#include "Index.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "DbLog.h"
#include "Table.h"

namespace RecordDb {

namespace {

// A key's value as the sort compares it: one word that decides most
// comparisons on its own (a number, made unsigned in its kind's order, or
// four characters of a text), and the text for the rest.
struct SortKey {
  uint64_t word = 0;
  const WCHAR* text = nullptr;  // null for a missing text
  uint32_t length = 0;          // up to the text's first terminator
  bool present = false;         // the record has the field
};

SortKey numberKey(const Data& value) {
  SortKey key;
  key.present = true;
  if (value.getType() == cNone) return key;
  // The same orders Data::compare gives each kind.
  const uint32_t word = *static_cast<const uint32_t*>(value.getValue());
  int64_t number = 0;
  switch (value.getType()) {
    case cBool: number = word & 0xFF; break;
    case cChar: number = word & 0xFFFF; break;
    case cInt:
    case cLong: number = static_cast<int32_t>(word); break;
    default: number = word; break;  // cId, unsigned
  }
  key.word = static_cast<uint64_t>(number) ^ (uint64_t{1} << 63);
  return key;
}

// Characters [from, from + 4) of the text, the first the most significant;
// past its end the terminator's 0, which sorts first as it does there.
uint64_t fourCharacters(const WCHAR* text, uint32_t length, uint32_t from) {
  uint64_t word = 0;
  for (uint32_t i = from; i < from + 4; ++i) word = word << 16 | (i < length ? uint64_t{text[i]} : 0);
  return word;
}

// compareTexts for two texts whose words, taken at `from`, are equal: the
// first character that differs after them decides, else the shorter text
// comes first. Four characters are compared at a time up to a difference.
int compareRest(const SortKey& left, const SortKey& right, uint32_t from) {
  if (left.text == nullptr || right.text == nullptr) return (left.text != nullptr) - (right.text != nullptr);
  const uint32_t common = std::min(left.length, right.length);
  uint32_t i = from + 4;
  for (; i + 4 <= common; i += 4) {
    uint64_t a = 0, b = 0;
    std::memcpy(&a, left.text + i, sizeof a);
    std::memcpy(&b, right.text + i, sizeof b);
    if (a != b) break;
  }
  for (; i < common; ++i) {
    if (left.text[i] != right.text[i]) return left.text[i] < right.text[i] ? -1 : 1;
  }
  return (left.length > right.length) - (left.length < right.length);
}

}  // namespace

DbStatus Index::create0(uint32_t id, const uint32_t* keys, const uint8_t* directions, uint32_t n) {
  if (keys_.count() > 0 || positions_.count() > 0) {
    dbLog("Unexpected state (Index::create0).");
    keys_.clear();
    directions_.clear();
    positions_.clear();
    keyRecords_.clear();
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
  if (status.isError()) return status;

  // The records in file order, then one stable sort: equal records keep the
  // order in which they were appended, as insertion one by one gives.
  Array<Record> read;
  Array<uint32_t> readPositions;
  status = read.reserve(table_->getCount());
  if (status.isOk()) status = readPositions.reserve(table_->getCount());
  while (status.isOk()) {
    Record record;
    const uint32_t at = position;
    status = table_->readRecordFields(position, record, keys, n);
    if (status.isEndOfStream()) {
      status = DbStatus();
      break;
    }
    if (status.isOk()) status = read.append(std::move(record));
    if (status.isOk()) status = readPositions.append(at);
  }
  if (status.isError()) return status;

  // Each record's key fields are looked up once, not on every comparison.
  std::vector<uint32_t> order;
  std::vector<const Field*> keyFields;
  try {
    order.resize(read.count());
    keyFields.resize(size_t{read.count()} * n);
  } catch (const std::bad_alloc&) {
    return DbStatus(cDbOutOfMemory);
  }
  std::iota(order.begin(), order.end(), 0u);
  for (uint32_t r = 0; r < read.count(); ++r) {
    for (uint32_t k = 0; k < n; ++k) keyFields[size_t{r} * n + k] = read[r].find(keys[k]);
  }
  // When every value of each key is of one kind that compares, the sort
  // needs no check per comparison; otherwise each comparison checks and the
  // first failure is reported, as ever.
  std::vector<int> ascending(n);
  bool uniform = true;
  for (uint32_t k = 0; k < n; ++k) {
    ascending[k] = directions_[k] != 0 ? 1 : -1;
    const Data* first = nullptr;
    for (uint32_t r = 0; r < read.count() && uniform; ++r) {
      const Field* field = keyFields[size_t{r} * n + k];
      if (field == nullptr) continue;
      if (first == nullptr) {
        first = &field->getValue();
        uniform = first->getType() <= cId && first->getType() != cBytes;
      } else {
        uniform = field->getValue().getType() == first->getType();
      }
    }
  }
  if (uniform && n > 0) {
    // Each comparison would otherwise find the kind of two values and follow
    // them to their texts: the keys are taken out once, into words that
    // settle most comparisons without a look at a text.
    std::vector<SortKey> sortKeys;
    std::vector<uint8_t> isText(n, 0);
    // For a text key, the characters every value begins with decide nothing:
    // the word is taken after them.
    std::vector<uint32_t> from(n, 0);
    try {
      sortKeys.resize(keyFields.size());
    } catch (const std::bad_alloc&) {
      return DbStatus(cDbOutOfMemory);
    }
    for (uint32_t k = 0; k < n; ++k) {
      const WCHAR* first = nullptr;
      uint32_t common = 0;
      for (uint32_t r = 0; r < read.count(); ++r) {
        const Field* field = keyFields[size_t{r} * n + k];
        if (field == nullptr) continue;
        const Data& value = field->getValue();
        SortKey& key = sortKeys[size_t{r} * n + k];
        if (value.getType() != cString) {
          key = numberKey(value);
          continue;
        }
        isText[k] = 1;
        key.present = true;
        key.text = static_cast<const WCHAR*>(value.getValue());
        if (key.text == nullptr) continue;
        while (key.text[key.length] != 0) ++key.length;
        if (first == nullptr) {
          first = key.text;
          common = key.length;
        }
        uint32_t same = 0;
        while (same < common && same < key.length && key.text[same] == first[same]) ++same;
        common = same;
      }
      from[k] = common;
      if (!isText[k]) continue;
      for (uint32_t r = 0; r < read.count(); ++r) {
        SortKey& key = sortKeys[size_t{r} * n + k];
        if (key.text != nullptr) key.word = fourCharacters(key.text, key.length, common);
      }
    }
    const auto before = [&](uint32_t a, uint32_t b) {
      for (uint32_t k = 0; k < n; ++k) {
        const SortKey& left = sortKeys[size_t{a} * n + k];
        const SortKey& right = sortKeys[size_t{b} * n + k];
        if (!left.present || !right.present) {
          if (left.present == right.present) continue;
          return (!left.present ? -ascending[k] : ascending[k]) < 0;
        }
        int compared = (left.word > right.word) - (left.word < right.word);
        if (compared == 0 && isText[k]) compared = compareRest(left, right, from[k]);
        if (compared != 0) return (compared < 0 ? -ascending[k] : ascending[k]) < 0;
      }
      return false;
    };
    // The sort moves the first key's word with each record, so that most
    // comparisons look at nothing else.
    struct Entry {
      uint64_t word;
      uint32_t record;
      bool present;
    };
    std::vector<Entry> entries;
    try {
      entries.resize(order.size());
    } catch (const std::bad_alloc&) {
      return DbStatus(cDbOutOfMemory);
    }
    for (uint32_t r = 0; r < entries.size(); ++r) {
      const SortKey& key = sortKeys[size_t{r} * n];
      entries[r] = Entry{key.word, r, key.present};
    }
    const auto entryBefore = [&](const Entry& a, const Entry& b) {
      if (a.present != b.present) return (!a.present ? -ascending[0] : ascending[0]) < 0;
      if (a.present && a.word != b.word) return (a.word < b.word ? -ascending[0] : ascending[0]) < 0;
      return before(a.record, b.record);
    };
    // Records are mostly appended in the order of some key (their id): an
    // order already right needs no sort.
    if (!std::is_sorted(entries.begin(), entries.end(), entryBefore))
      std::stable_sort(entries.begin(), entries.end(), entryBefore);
    for (uint32_t i = 0; i < entries.size(); ++i) order[i] = entries[i].record;
  }
  uint32_t failure = cDbOk;
  if (!uniform) std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    for (uint32_t k = 0; k < n; ++k) {
      int result = 0;
      const DbStatus compared = compareKey(k, keyFields[size_t{a} * n + k], keyFields[size_t{b} * n + k], result);
      if (compared.isError()) {
        if (failure == cDbOk) failure = compared.getOwnCode();
        return false;
      }
      if (result != 0) return result < 0;
    }
    return false;
  });
  if (failure != cDbOk) return DbStatus(failure);
  status = positions_.reserve(read.count());
  if (status.isOk()) status = keyRecords_.reserve(read.count());
  for (uint32_t i = 0; i < order.size() && status.isOk(); ++i) {
    status = positions_.append(readPositions[order[i]]);
    if (status.isOk()) status = keyRecords_.append(std::move(read[order[i]]));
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
  keyRecords_ = std::move(other.keyRecords_);
  lastInsertion_ = other.lastInsertion_;
  other.lastInsertion_ = -1;
}

DbStatus Index::compareKey(uint32_t k, const Field* left, const Field* right, int& result) const {
  const int ascending = directions_[k] != 0 ? 1 : -1;
  result = 0;
  if (left == nullptr && right == nullptr) return DbStatus();
  if (left == nullptr) {
    result = -ascending;
  } else if (right == nullptr) {
    result = ascending;
  } else {
    if (!left->getValue().isComparableWith(right->getValue())) return DbStatus(cDbKindsDiffer);
    const int order = left->getValue().compare(right->getValue());
    result = order < 0 ? -ascending : order > 0 ? ascending : 0;
  }
  return DbStatus();
}

DbStatus Index::compare(const Record& a, const Record& b, int& result) const {
  result = 0;
  for (uint32_t k = 0; k < keys_.count(); ++k) {
    const DbStatus status = compareKey(k, a.find(keys_[k]), b.find(keys_[k]), result);
    if (status.isError() || result != 0) return status;
  }
  return DbStatus();
}

DbStatus Index::search(const Record& pattern, bool exact, uint32_t& ordinal) {
  uint32_t low = 0, high = positions_.count();
  bool seen = false;
  while (low < high) {
    const uint32_t mid = low + (high - low) / 2;
    int result = 0;
    const DbStatus status = compare(pattern, keyRecords_[mid], result);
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

DbStatus Index::keysOf(const Record& record, Record& keys) const {
  DbStatus status;
  for (uint32_t k = keys_.count(); k-- > 0 && status.isOk();) {
    const Field* field = record.find(keys_[k]);
    if (field != nullptr) status = keys.addField(field->getId(), field->getValue());
  }
  return status;
}

DbStatus Index::insert(const Record& record, uint32_t position) {
  Record keys;
  DbStatus status = keysOf(record, keys);
  uint32_t ordinal = 0;
  if (status.isOk()) status = search(keys, false, ordinal);
  if (status.isOk()) status = keyRecords_.insert(ordinal, std::move(keys));
  if (status.isOk()) {
    status = positions_.insert(ordinal, position);
    if (status.isError()) keyRecords_.remove(ordinal);
  }
  if (status.isOk()) lastInsertion_ = ordinal;
  return status;
}

void Index::undoLastInsert() {
  if (lastInsertion_ >= 0) {
    positions_.remove(static_cast<uint32_t>(lastInsertion_));
    keyRecords_.remove(static_cast<uint32_t>(lastInsertion_));
  }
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
  uint32_t ordinal = 0;
  DbStatus status = positions_.indexOf(position, ordinal);
  if (status.isError()) return status;
  positions_.remove(ordinal);
  keyRecords_.remove(ordinal);
  for (uint32_t& later : positions_) {
    if (later > position) later -= length;
  }
  lastInsertion_ = -1;
  return status;
}

}  // namespace RecordDb
