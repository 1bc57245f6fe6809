// A record's fields found in a stream's own bytes, without reading them into
// fields: for callers that only need to know where the fields lie.
#pragma once

#include <cstdint>

namespace RecordDb {

// The least a field takes on a stream: its id, a kind tag and a value word.
constexpr uint32_t kSmallestField = 12;

// How many wanted fields a record may hold for the walk in memory.
constexpr uint32_t kMostWantedInMemory = 16;

// Walks the record stored at `at`: where each field with one of the n ids
// starts (in stored order, at most kMostWantedInMemory) and where the record
// ends. False when anything is out of the ordinary (too short, a count or
// kind that cannot be, a value past the end, too many wanted fields): the
// reading word by word then finds it and reports it as it always did.
bool walkRecord(const uint8_t* bytes, uint32_t size, uint32_t at, const uint32_t* ids, uint32_t n, uint32_t* wanted,
                uint32_t& wantedCount, uint32_t& end);

// The first field with each of the n ids (n at most kMostWantedInMemory) in
// the record stored at `at`: where it starts, or 0 where the record has none.
// The walk goes only as far as the last of them. False when the record is
// out of the ordinary up to there.
bool findFirstFields(const uint8_t* bytes, uint32_t size, uint32_t at, const uint32_t* ids, uint32_t n,
                     uint32_t* firsts);

}  // namespace RecordDb
