// The class library's text: UTF-16 (WCHAR) as on the handheld, with the
// operations the user-interface code uses. Indexes and counts are in UTF-16
// units; a position outside the text is clamped, as the handheld's library
// does, rather than failing.
#pragma once

#include <string>

#include "win32/types.h"

class CString {
 public:
  CString() = default;
  CString(LPCWSTR text) : text_(text ? text : u"") {}
  CString(LPCWSTR text, int count) : text_(text ? std::u16string(text, count > 0 ? count : 0) : u"") {}
  CString(WCHAR ch, int repeat = 1) : text_(repeat > 0 ? repeat : 0, ch) {}
  CString(const std::u16string& text) : text_(text) {}
  CString(std::u16string&& text) : text_(std::move(text)) {}

  int GetLength() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }
  WCHAR GetAt(int index) const;
  void SetAt(int index, WCHAR ch);
  WCHAR operator[](int index) const { return GetAt(index); }
  operator LPCWSTR() const { return text_.c_str(); }
  LPCWSTR GetString() const { return text_.c_str(); }
  const std::u16string& str() const { return text_; }

  CString& operator=(LPCWSTR text) {
    text_ = text ? text : u"";
    return *this;
  }
  CString& operator=(WCHAR ch) {
    text_.assign(1, ch);
    return *this;
  }
  CString& operator+=(const CString& other) {
    text_ += other.text_;
    return *this;
  }
  CString& operator+=(LPCWSTR text) {
    if (text) text_ += text;
    return *this;
  }
  CString& operator+=(WCHAR ch) {
    text_ += ch;
    return *this;
  }
  friend CString operator+(const CString& a, const CString& b) { return CString(a.text_ + b.text_); }
  friend CString operator+(const CString& a, LPCWSTR b) { return a + CString(b); }
  friend CString operator+(LPCWSTR a, const CString& b) { return CString(a) + b; }
  friend CString operator+(const CString& a, WCHAR b) { return a + CString(b); }
  friend CString operator+(WCHAR a, const CString& b) { return CString(a) + b; }
  friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
  friend bool operator==(const CString& a, LPCWSTR b) { return a.Compare(b) == 0; }
  friend bool operator<(const CString& a, const CString& b) { return a.text_ < b.text_; }

  // Negative, zero or positive as the text orders before, with or after `other`.
  int Compare(LPCWSTR other) const;
  int CompareNoCase(LPCWSTR other) const;

  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  // The leading part made only of (or free of) the given characters.
  CString SpanIncluding(LPCWSTR set) const;
  CString SpanExcluding(LPCWSTR set) const;

  // -1 when not found.
  int Find(WCHAR ch, int start = 0) const;
  int Find(LPCWSTR sub, int start = 0) const;
  int ReverseFind(WCHAR ch) const;
  int FindOneOf(LPCWSTR set) const;

  void MakeUpper();
  void MakeLower();
  void MakeReverse();
  CString& TrimLeft();
  CString& TrimRight();
  CString& TrimLeft(WCHAR ch);
  CString& TrimRight(WCHAR ch);
  CString& Trim() { return TrimLeft().TrimRight(); }
  // How many were replaced or removed.
  int Replace(WCHAR from, WCHAR to);
  int Replace(LPCWSTR from, LPCWSTR to);
  int Remove(WCHAR ch);
  // The new length.
  int Insert(int index, WCHAR ch);
  int Insert(int index, LPCWSTR text);
  int Delete(int index, int count = 1);

  // The platform's wsprintf rules (%s is wide, %d, %x, %02d ...).
  void Format(LPCWSTR format, ...);
  void Format(UINT formatId, ...);
  void AppendFormat(LPCWSTR format, ...);
  // String `id` of the current resource module (AfxGetResourceHandle);
  // false and empty when it is missing.
  BOOL LoadString(UINT id);

  // A writable buffer of at least `minLength` units; ReleaseBuffer(-1) takes
  // the length from the terminator.
  LPWSTR GetBuffer(int minLength = 0);
  LPWSTR GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

 private:
  std::u16string text_;
};

// "%1" ... "%9" of the format replaced by the arguments.
void AfxFormatString1(CString& result, UINT formatId, LPCWSTR first);
void AfxFormatString2(CString& result, UINT formatId, LPCWSTR first, LPCWSTR second);
