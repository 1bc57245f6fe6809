#include "Index.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "DbLog.h"
#include "LittleEndian.h"
#include "RecordWalk.h"
#include "Table.h"

namespace RecordDb {

namespace {

// The records' key values are compared where they lie in the file's bytes:
// only the first key's value of each record is taken out, into one word that
// settles most comparisons on its own (a number, made unsigned in its kind's
// order, or four characters of a text).

uint32_t characterAt(const uint8_t* units, uint32_t i) { return units[2 * i] | uint32_t{units[2 * i + 1]} << 8; }

// A text field as Data::read makes it: missing, or its code units up to the
// first 0 (the stored length can go past it).
struct Text {
  const uint8_t* units = nullptr;  // null for a missing text
  uint32_t stored = 0;
  uint32_t at(uint32_t i) const { return i < stored ? characterAt(units, i) : 0; }
};

Text textOf(const uint8_t* field) {
  const uint32_t stored = LittleEndian::get32(field + 8);
  if (stored == Data::kNullLength) return Text();
  return Text{field + kSmallestField, stored};
}

// The same orders Data::compare gives each kind.
uint64_t numberWord(uint32_t kind, uint32_t word) {
  int64_t number = 0;
  switch (kind) {
    case cNone: return 0;
    case cBool: number = word & 0xFF; break;
    case cChar: number = word & 0xFFFF; break;
    case cInt:
    case cLong: number = static_cast<int32_t>(word); break;
    default: number = word; break;  // cId, unsigned
  }
  return static_cast<uint64_t>(number) ^ (uint64_t{1} << 63);
}

// Characters [from, from + 4) of the text, the first the most significant;
// from its end on the terminator's 0, which sorts first as it does there.
uint64_t fourCharacters(const Text& text, uint32_t from) {
  uint64_t word = 0;
  bool ended = false;
  for (uint32_t i = 0; i < from + 4; ++i) {
    const uint32_t unit = ended ? 0 : text.at(i);
    ended = unit == 0;
    if (i >= from) word = word << 16 | unit;
  }
  return word;
}

// compareTexts from character `from` on, where the two texts are known equal
// before it: a missing text first, then by code unit up to the terminator.
int compareFrom(const Text& left, const Text& right, uint32_t from) {
  if (left.units == nullptr || right.units == nullptr) return (left.units != nullptr) - (right.units != nullptr);
  for (uint32_t i = from;; ++i) {
    const uint32_t a = left.at(i), b = right.at(i);
    if (a != b) return a < b ? -1 : 1;
    if (a == 0) return 0;
  }
}

}  // namespace

DbStatus Index::create0(uint32_t id, const uint32_t* keys, const uint8_t* directions, uint32_t n) {
  if (keys_.count() > 0 || positions_.count() > 0) {
    dbLog("Unexpected state (Index::create0).");
    keys_.clear();
    directions_.clear();
    positions_.clear();
  }
  lastInsertion_ = -1;
  DbStatus status;
  id_ = id;
  for (uint32_t i = 0; i < n && status.isOk(); ++i) {
    status = keys_.append(keys[i]);
    if (status.isOk()) status = directions_.append(directions != nullptr ? directions[i] : 1);
  }
  if (status.isError()) return status;

  bool done = false;
  status = orderInMemory(done);
  // A closed table, a damaged record or keys of mixed kinds: the reading
  // path reports them.
  if (status.isOk() && !done) status = orderByReading();
  return status;
}

DbStatus Index::orderInMemory(bool& done) {
  done = false;
  uint32_t size = 0;
  const uint8_t* bytes = table_->contents(size);
  const Array<uint32_t>* starts = table_->recordStarts();
  const uint32_t n = keys_.count();
  if (bytes == nullptr || starts == nullptr || n == 0 || n > kMostWantedInMemory) return DbStatus();
  const uint32_t* keys = keys_.begin();

  // Where each record's key fields lie (0 for none). Every value of a key
  // must be of one kind that compares, or the reading path decides (and
  // reports the first that does not).
  const uint32_t count = starts->count();
  std::vector<uint32_t> fields;
  std::vector<uint32_t> kinds(n, cBytes);  // cBytes: no value seen yet
  try {
    fields.resize(size_t{count} * n);
  } catch (const std::bad_alloc&) {
    return DbStatus(cDbOutOfMemory);
  }
  for (uint32_t r = 0; r < count; ++r) {
    uint32_t* firsts = &fields[size_t{r} * n];
    if (!findFirstFields(bytes, size, (*starts)[r], keys, n, firsts)) return DbStatus();
    for (uint32_t k = 0; k < n; ++k) {
      if (firsts[k] == 0) continue;
      const uint32_t kind = LittleEndian::get32(bytes + firsts[k] + 4);
      if (kind == cBytes || (kinds[k] != cBytes && kinds[k] != kind)) return DbStatus();
      kinds[k] = kind;
    }
  }

  // For a text key, the characters every value begins with decide nothing:
  // its words are taken after them.
  std::vector<uint32_t> from(n, 0);
  for (uint32_t k = 0; k < n; ++k) {
    if (kinds[k] != cString) continue;
    Text first;
    uint32_t common = 0;
    for (uint32_t r = 0; r < count; ++r) {
      const uint32_t field = fields[size_t{r} * n + k];
      if (field == 0) continue;
      const Text text = textOf(bytes + field);
      if (text.units == nullptr) continue;
      if (first.units == nullptr) {
        first = text;
        while (first.at(common) != 0) ++common;
      }
      uint32_t same = 0;
      while (same < common && text.at(same) == first.at(same)) ++same;
      common = same;
    }
    from[k] = common;
  }
  const auto wordOf = [&](uint32_t k, uint32_t field) {
    return kinds[k] == cString ? fourCharacters(textOf(bytes + field), from[k])
                               : numberWord(kinds[k], LittleEndian::get32(bytes + field + 8));
  };
  std::vector<int> ascending(n);
  for (uint32_t k = 0; k < n; ++k) ascending[k] = directions_[k] != 0 ? 1 : -1;
  // The order of two records whose first keys' words are equal.
  const auto before = [&](uint32_t a, uint32_t b) {
    for (uint32_t k = 0; k < n; ++k) {
      const uint32_t left = fields[size_t{a} * n + k], right = fields[size_t{b} * n + k];
      if (left == 0 || right == 0) {
        if ((left == 0) == (right == 0)) continue;
        return (left == 0 ? -ascending[k] : ascending[k]) < 0;
      }
      int compared = 0;
      if (kinds[k] == cString) {
        compared = compareFrom(textOf(bytes + left), textOf(bytes + right), from[k]);
      } else {
        const uint64_t x = wordOf(k, left), y = wordOf(k, right);
        compared = (x > y) - (x < y);
      }
      if (compared != 0) return (compared < 0 ? -ascending[k] : ascending[k]) < 0;
    }
    return false;
  };
  // The sort moves the first key's word with each record, so that most
  // comparisons look at nothing else. It is stable: equal records keep the
  // order in which they were appended, as insertion one by one gives.
  struct Entry {
    uint64_t word;
    uint32_t record;
    bool present;
  };
  std::vector<Entry> entries;
  try {
    entries.resize(count);
  } catch (const std::bad_alloc&) {
    return DbStatus(cDbOutOfMemory);
  }
  for (uint32_t r = 0; r < count; ++r) {
    const uint32_t field = fields[size_t{r} * n];
    entries[r] = Entry{field != 0 ? wordOf(0, field) : 0, r, field != 0};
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
  DbStatus status = positions_.reserve(count);
  for (uint32_t i = 0; i < count && status.isOk(); ++i) status = positions_.append((*starts)[entries[i].record]);
  done = status.isOk();
  return status;
}

DbStatus Index::orderByReading() {
  const uint32_t n = keys_.count();
  uint32_t position = 0;
  DbStatus status = table_->getBeginPosition(position);
  Array<Record> read;
  Array<uint32_t> readPositions;
  if (status.isOk()) status = read.reserve(table_->getCount());
  if (status.isOk()) status = readPositions.reserve(table_->getCount());
  while (status.isOk()) {
    Record record;
    const uint32_t at = position;
    status = table_->readRecordFields(position, record, keys_.begin(), n);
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
    for (uint32_t k = 0; k < n; ++k) keyFields[size_t{r} * n + k] = read[r].find(keys_[k]);
  }
  uint32_t failure = cDbOk;
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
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
  DbStatus filled = positions_.reserve(read.count());
  for (uint32_t i = 0; i < order.size() && filled.isOk(); ++i) filled = positions_.append(readPositions[order[i]]);
  return filled;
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

DbStatus Index::keysAt(uint32_t ordinal, Record& keys) {
  uint32_t position = positions_[ordinal];
  return table_->readRecordFields(position, keys, keys_.begin(), keys_.count());
}

DbStatus Index::search(const Record& pattern, bool exact, uint32_t& ordinal) {
  uint32_t low = 0, high = positions_.count();
  bool seen = false;
  while (low < high) {
    const uint32_t mid = low + (high - low) / 2;
    Record keys;
    int result = 0;
    DbStatus status = keysAt(mid, keys);
    if (status.isOk()) status = compare(pattern, keys, result);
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
  if (status.isOk()) status = positions_.insert(ordinal, position);
  if (status.isOk()) lastInsertion_ = ordinal;
  return status;
}

void Index::undoLastInsert() {
  if (lastInsertion_ >= 0) {
    positions_.remove(static_cast<uint32_t>(lastInsertion_));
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
  for (uint32_t& later : positions_) {
    if (later > position) later -= length;
  }
  lastInsertion_ = -1;
  return status;
}

}  // namespace RecordDb
