// "\Windows\prv.dat": the GPRS index file that maps the number in a GPRS
// entry's pseudo phone number ("GPRS" and the index) to the entry's name.
// 82-byte records, no header: the index as a signed byte, a filler byte,
// the name in UTF-16 with its terminator in 80 bytes (the rest filler).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace linkpanel {

inline constexpr size_t kIndexRecordSize = 82;
inline constexpr size_t kIndexNameOffset = 2;
// The allocator keeps the indices of at most this many records.
inline constexpr size_t kMaxIndexRecords = 80;

std::vector<uint8_t> indexRecord(int index, std::u16string_view name);

enum class IndexLookup { Found, Missing, Failed };
// The index of the first record whose name equals `name` exactly.
IndexLookup lookupIndex(std::u16string_view name, int& index);
// Appends a record for `name` with the smallest free index: the index, or
// -1 when the file cannot be read or written or is full.
int allocateIndex(std::u16string_view name);
// Rewrites the file without the records of `index`; the file is replaced in
// one step, so it is either the old or the new one.
bool releaseIndex(int index);

}  // namespace linkpanel
