// The byte stream of the modules' preference records: little-endian values
// and zero-terminated UTF-16 texts one after the other, with no padding, tags
// or counts. Stored preference blocks are in this form, so it never changes.
//
// Writing never fails: an archive without a buffer only counts (the sizing
// pass), and bytes past the capacity are dropped while the position keeps
// counting. Reading never fails either: a value whose bytes are not all
// there keeps the caller's default, and once a read runs past the end every
// later read keeps its default too.
#pragma once

#include <cstdint>

#include "afx/CString.h"
#include "win32/types.h"

class CByteArchive {
 public:
  // Sizing pass: nothing is stored, the position counts the bytes.
  CByteArchive() = default;
  CByteArchive(void* buffer, uint32_t capacity)
      : m_buffer(static_cast<uint8_t*>(buffer)), m_capacity(buffer ? capacity : 0) {}

  void PutByte(uint8_t byte);
  void WriteBytes(const void* bytes, uint32_t count);
  CByteArchive& operator<<(bool value);
  CByteArchive& operator<<(uint32_t value);
  CByteArchive& operator<<(uint64_t value);
  CByteArchive& operator<<(LPCWSTR text);
  CByteArchive& operator<<(const CString& text) { return *this << static_cast<LPCWSTR>(text); }

  bool IsAtEnd() const { return !m_buffer || m_position >= m_capacity; }
  uint8_t GetByte();
  void ReadBytes(void* bytes, uint32_t count);
  CByteArchive& operator>>(bool& value);
  CByteArchive& operator>>(uint32_t& value);
  CByteArchive& operator>>(uint64_t& value);
  CByteArchive& operator>>(CString& text);

  // After a writing pass: the record's size.
  uint32_t GetPosition() const { return m_position; }

 private:
  // Copies the bytes only when all of them lie inside; advances either way.
  bool ReadAll(void* bytes, uint32_t count);

  uint8_t* m_buffer = nullptr;
  uint32_t m_position = 0;
  uint32_t m_capacity = 0;
};
