#include "CByteArchive.h"

#include <cstring>

void CByteArchive::PutByte(uint8_t byte) {
  if (m_buffer && m_position < m_capacity) m_buffer[m_position] = byte;
  ++m_position;
}

void CByteArchive::WriteBytes(const void* bytes, uint32_t count) {
  const auto* from = static_cast<const uint8_t*>(bytes);
  for (uint32_t i = 0; i < count; ++i) PutByte(from[i]);
}

CByteArchive& CByteArchive::operator<<(bool value) {
  PutByte(value ? 1 : 0);
  return *this;
}

CByteArchive& CByteArchive::operator<<(uint32_t value) {
  for (int i = 0; i < 4; ++i) PutByte(static_cast<uint8_t>(value >> (8 * i)));
  return *this;
}

CByteArchive& CByteArchive::operator<<(uint64_t value) {
  for (int i = 0; i < 8; ++i) PutByte(static_cast<uint8_t>(value >> (8 * i)));
  return *this;
}

CByteArchive& CByteArchive::operator<<(LPCWSTR text) {
  for (const WCHAR* unit = text ? text : u""; ; ++unit) {
    PutByte(static_cast<uint8_t>(*unit & 0xFF));
    PutByte(static_cast<uint8_t>(*unit >> 8));
    if (*unit == 0) break;
  }
  return *this;
}

uint8_t CByteArchive::GetByte() {
  uint8_t byte = (m_buffer && m_position < m_capacity) ? m_buffer[m_position] : 0;
  ++m_position;
  return byte;
}

bool CByteArchive::ReadAll(void* bytes, uint32_t count) {
  bool there = m_buffer && m_position <= m_capacity && count <= m_capacity - m_position;
  if (there) std::memcpy(bytes, m_buffer + m_position, count);
  m_position += count;
  return there;
}

void CByteArchive::ReadBytes(void* bytes, uint32_t count) { ReadAll(bytes, count); }

CByteArchive& CByteArchive::operator>>(bool& value) {
  if (!IsAtEnd()) value = GetByte() != 0;
  return *this;
}

CByteArchive& CByteArchive::operator>>(uint32_t& value) {
  uint8_t bytes[4];
  if (ReadAll(bytes, sizeof bytes)) {
    value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
            static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  }
  return *this;
}

CByteArchive& CByteArchive::operator>>(uint64_t& value) {
  uint8_t bytes[8];
  if (ReadAll(bytes, sizeof bytes)) {
    uint64_t read = 0;
    for (int i = 7; i >= 0; --i) read = read << 8 | bytes[i];
    value = read;
  }
  return *this;
}

CByteArchive& CByteArchive::operator>>(CString& text) {
  if (IsAtEnd()) return *this;
  uint32_t end = m_position;
  while (end + 1 < m_capacity && (m_buffer[end] | m_buffer[end + 1]) != 0) end += 2;
  if (end + 1 >= m_capacity) {
    // A text cut off before its zero unit: the block was truncated or
    // damaged here. The text keeps its default and so does every field
    // after it, instead of reading the text's bytes as those fields.
    m_position = m_capacity;
    return *this;
  }
  std::u16string units;
  for (uint32_t at = m_position; at < end; at += 2) {
    units.push_back(static_cast<char16_t>(m_buffer[at] | m_buffer[at + 1] << 8));
  }
  text = units.c_str();
  m_position = end + 2;
  return *this;
}
