#include "VoiceRecord.h"

#include <cstdio>

#include "win32/kernel.h"

namespace {

const CString& KeyOf(const CString& name, const CString& number) { return name.IsEmpty() ? number : name; }

}  // namespace

int CFavoriteList::Add(LPCWSTR name, LPCWSTR number) {
  const CString newName(name ? name : u""), newNumber(number ? number : u"");
  if (newNumber.IsEmpty() || m_count >= kMaxEntries) return -1;
  const CString& key = KeyOf(newName, newNumber);
  int index = 0;
  while (index < m_count && KeyOf(m_names[index], m_numbers[index]).CompareNoCase(key) < 0) ++index;
  // Every entry with an equal key is looked at, not only the first, so a
  // pair listed behind another of the same key is still a duplicate.
  for (int i = index; i < m_count && KeyOf(m_names[i], m_numbers[i]).CompareNoCase(key) == 0; ++i) {
    if (m_numbers[i] == newNumber) return -1;
  }
  for (int i = m_count; i > index; --i) {
    m_names[i] = m_names[i - 1];
    m_numbers[i] = m_numbers[i - 1];
  }
  m_names[index] = newName;
  m_numbers[index] = newNumber;
  ++m_count;
  return index;
}

void CFavoriteList::Remove(int index) {
  if (index < 0 || index >= m_count) return;
  for (int i = index; i < m_count - 1; ++i) {
    m_names[i] = m_names[i + 1];
    m_numbers[i] = m_numbers[i + 1];
  }
  --m_count;
  m_names[m_count].Empty();
  m_numbers[m_count].Empty();
}

void CFavoriteList::Clear() {
  for (int i = 0; i < m_count; ++i) {
    m_names[i].Empty();
    m_numbers[i].Empty();
  }
  m_count = 0;
}

void CVoicePreferences::Reset() {
  m_skinPath.Empty();
  m_unreadClearedTime = 0;
  m_missedClearedTime = 0;
  m_simpleModeAtStart = 1;
  m_favorites.Clear();
  m_redialNumber.Empty();
  const uint32_t widths[kColumnWidths] = {16, 174, 50, 0};
  for (int i = 0; i < kColumnWidths; ++i) m_columnWidths[i] = widths[i];
}

void CVoicePreferences::ReadCurrent(CByteArchive& archive) {
  uint32_t unused = 0;
  archive >> unused >> m_skinPath >> m_simpleModeAtStart >> m_unreadClearedTime >> m_missedClearedTime;
  uint32_t count = 0;
  archive >> count;
  // A damaged count must not run the reading on: the writer never stores
  // more than a full list, and the block ends where it ends.
  for (uint32_t i = 0; i < count && i < static_cast<uint32_t>(CFavoriteList::kMaxEntries) && !archive.IsAtEnd(); ++i) {
    CString name, number;
    archive >> name >> number;
    m_favorites.Add(name, number);
  }
  for (uint32_t& width : m_columnWidths) archive >> width;
}

void CVoicePreferences::WriteCurrent(CByteArchive& archive) const {
  archive << static_cast<uint32_t>(0) << m_skinPath << m_simpleModeAtStart << m_unreadClearedTime
          << m_missedClearedTime << static_cast<uint32_t>(m_favorites.GetCount());
  for (int i = 0; i < m_favorites.GetCount(); ++i) archive << m_favorites.GetName(i) << m_favorites.GetNumber(i);
  for (uint32_t width : m_columnWidths) archive << width;
}

void CVoicePreferences::ReadOlder(CByteArchive& archive) {
  archive >> m_skinPath >> m_simpleModeAtStart;
  for (int i = 0; i < CFavoriteList::kMaxEntries; ++i) {
    CString name, number;
    archive >> name >> number;
    m_favorites.Add(name, number);
  }
  CString unread, missed;
  archive >> m_redialNumber >> unread >> missed;
  ParseRecordTime(unread, m_unreadClearedTime);
  ParseRecordTime(missed, m_missedClearedTime);
}

void CVoicePreferences::WriteOlder(CByteArchive& archive) const {
  archive << m_skinPath << m_simpleModeAtStart;
  for (int i = 0; i < CFavoriteList::kMaxEntries; ++i) {
    if (i < m_favorites.GetCount()) {
      archive << m_favorites.GetName(i) << m_favorites.GetNumber(i);
    } else {
      archive << u"" << u"";
    }
  }
  archive << m_redialNumber << FormatRecordTime(m_unreadClearedTime) << FormatRecordTime(m_missedClearedTime);
}

CString FormatRecordTime(uint64_t time) {
  FILETIME file{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
  SYSTEMTIME system{};
  FileTimeToSystemTime(&file, &system);
  CString text;
  text.Format(u"%d-%02d-%02d,%02d:%02d", system.wYear, system.wMonth, system.wDay, system.wHour, system.wMinute);
  return text;
}

bool ParseRecordTime(LPCWSTR text, uint64_t& time) {
  if (!text) return false;
  char narrow[64] = {};
  for (int i = 0; i < 63 && text[i]; ++i) narrow[i] = text[i] < 128 ? static_cast<char>(text[i]) : '?';
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  if (std::sscanf(narrow, "%d-%d-%d,%d:%d", &year, &month, &day, &hour, &minute) != 5) return false;
  SYSTEMTIME system{};
  system.wYear = static_cast<WORD>(year);
  system.wMonth = static_cast<WORD>(month);
  system.wDay = static_cast<WORD>(day);
  system.wHour = static_cast<WORD>(hour);
  system.wMinute = static_cast<WORD>(minute);
  FILETIME file{};
  if (!SystemTimeToFileTime(&system, &file)) return false;
  time = (static_cast<uint64_t>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
  return true;
}
