// Whole files as bytes, and little-endian words to write expected contents.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "win32/types.h"

using ByteList = std::vector<uint8_t>;

ByteList words(std::initializer_list<uint32_t> values);
ByteList operator+(ByteList a, const ByteList& b);

// Empty when the file cannot be read.
ByteList readFileBytes(const WCHAR* path);
// Creates or replaces the file; false when that fails.
bool writeFileBytes(const WCHAR* path, const ByteList& bytes);
