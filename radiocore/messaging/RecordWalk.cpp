/*
 * Steps over a stored record by offsets alone: a field count, then each field's id, kind and value
 * word, then the payload of a string or byte value. Both functions share this layout and its
 * bounds checks, but walkRecord visits every field to learn the record's end, while
 * findFirstFields stops once each id has a start. Their outputs are meaningful only when they
 * return true.
 */
#include "RecordWalk.h"

#include "Data.h"
#include "LittleEndian.h"

namespace RecordDb {

bool walkRecord(const uint8_t* bytes, uint32_t size, uint32_t at, const uint32_t* ids, uint32_t n, uint32_t* wanted,
                uint32_t& wantedCount, uint32_t& end) {
  wantedCount = 0;
  // Testing at > size first keeps the unsigned size - at from wrapping.
  if (at > size || size - at < 4) return false;
  const uint32_t count = LittleEndian::get32(bytes + at);
  at += 4;
  // A large count is refused before looping: 240 bytes left hold at most 20 fields, so 21 fails
  // here. Counts up to 16 rely on the per-field check.
  if (count > 16 && count > (size - at) / kSmallestField) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if (size - at < kSmallestField) return false;
    const uint32_t id = LittleEndian::get32(bytes + at), kind = LittleEndian::get32(bytes + at + 4),
                   word = LittleEndian::get32(bytes + at + 8);
    if (kind > cId) return false;
    bool isWanted = false;
    for (uint32_t k = 0; k < n && !isWanted; ++k) isWanted = ids[k] == id;
    if (isWanted) {
      if (wantedCount == kMostWantedInMemory) return false;
      wanted[wantedCount++] = at;
    }
    at += kSmallestField;
    if ((kind == cString || kind == cBytes) && word != Data::kNullLength) {
      // The doubling is done in 64 bits, since a word of 0x80000000 would wrap to 0 in 32 bits and
      // pass the length check.
      const uint64_t length = kind == cString ? uint64_t{word} * 2 : word;
      if (length > size - at) return false;
      at += static_cast<uint32_t>(length);
    }
  }
  end = at;
  return true;
}

bool findFirstFields(const uint8_t* bytes, uint32_t size, uint32_t at, const uint32_t* ids, uint32_t n,
                     uint32_t* firsts) {
  if (n > kMostWantedInMemory || at > size || size - at < 4) return false;
  for (uint32_t k = 0; k < n; ++k) firsts[k] = 0;
  const uint32_t count = LittleEndian::get32(bytes + at);
  at += 4;
  uint32_t missing = n;
  for (uint32_t i = 0; i < count && missing > 0; ++i) {
    if (size - at < kSmallestField) return false;
    const uint32_t id = LittleEndian::get32(bytes + at), kind = LittleEndian::get32(bytes + at + 4),
                   word = LittleEndian::get32(bytes + at + 8);
    if (kind > cId) return false;
    for (uint32_t k = 0; k < n; ++k) {
      // Zero can mean "not found yet" because the count word always precedes the first field. An
      // id listed twice fills both slots.
      if (ids[k] == id && firsts[k] == 0) {
        firsts[k] = at;
        --missing;
      }
    }
    at += kSmallestField;
    if ((kind == cString || kind == cBytes) && word != Data::kNullLength) {
      const uint64_t length = kind == cString ? uint64_t{word} * 2 : word;
      if (length > size - at) return false;
      at += static_cast<uint32_t>(length);
    }
  }
  return true;
}

}  // namespace RecordDb
