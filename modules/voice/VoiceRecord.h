// The voice module's stored record: the favourites list and the preference
// fields, in the two block forms of the preferences store (the current form
// and the older form written beside it for older readers).
#pragma once

#include <cstdint>

#include "CByteArchive.h"
#include "afx/CString.h"

class CFavoriteList {
 public:
  static constexpr int kMaxEntries = 32;

  // Keeps the list sorted by its key (the name, or the number without a
  // name), ignoring case; the slot index, or -1 for an empty number, a full
  // list or a pair already listed.
  int Add(LPCWSTR name, LPCWSTR number);
  void Remove(int index);
  void Clear();
  int GetCount() const { return m_count; }
  const CString& GetName(int index) const { return m_names[index]; }
  const CString& GetNumber(int index) const { return m_numbers[index]; }

 private:
  CString m_names[kMaxEntries];
  CString m_numbers[kMaxEntries];
  int m_count = 0;
};

class CVoicePreferences {
 public:
  static constexpr int kColumnWidths = 4;

  void Reset();
  // The current form (block 12) and the older form (block 1).
  void ReadCurrent(CByteArchive& archive);
  void WriteCurrent(CByteArchive& archive) const;
  void ReadOlder(CByteArchive& archive);
  void WriteOlder(CByteArchive& archive) const;

  CString m_skinPath;
  uint64_t m_unreadClearedTime = 0;
  uint64_t m_missedClearedTime = 0;
  uint32_t m_simpleModeAtStart = 1;
  CFavoriteList m_favorites;
  CString m_redialNumber;
  uint32_t m_columnWidths[kColumnWidths] = {16, 174, 50, 0};
};

// "%d-%02d-%02d,%02d:%02d" of a file time (no time-zone change); reading
// keeps `time` unless the text holds the five numbers of a valid date.
CString FormatRecordTime(uint64_t time);
bool ParseRecordTime(LPCWSTR text, uint64_t& time);
