// The class library's UTF-16 text.
#include "afx/CString.h"

#include <algorithm>
#include <cstdarg>
#include <vector>

#include "afx/ModuleState.h"
#include "win32/resources.h"
#include "win32/strings.h"

namespace {

// Gives an index from 0 to size, the end itself included: for five characters, -3 becomes 0 and 9
// becomes 5.
size_t clampIndex(int index, size_t size) {
  if (index < 0) return 0;
  return std::min(static_cast<size_t>(index), size);
}

// A null set holds nothing, so SpanIncluding then gives an empty string and SpanExcluding the
// whole one.
bool inSet(WCHAR ch, LPCWSTR set) {
  for (; set && *set; ++set) {
    if (*set == ch) return true;
  }
  return false;
}

// Tab to carriage return also takes in line feed, vertical tab and form feed. Wider Unicode blanks
// such as U+00A0 do not count, so trimming keeps them.
bool isSpace(WCHAR ch) { return ch == u' ' || (ch >= u'\t' && ch <= u'\r'); }

std::u16string vformat(LPCWSTR format, va_list args) {
  // The formatter answers -1 for a buffer too small; grow until it fits.
  std::vector<WCHAR> buffer(256);
  for (;;) {
    va_list copy;
    // Formatting uses up an argument list, so each try needs its own copy of the untouched
    // original.
    va_copy(copy, args);
    int written = _vsnwprintf(buffer.data(), buffer.size(), format, copy);
    va_end(copy);
    if (written >= 0 && static_cast<size_t>(written) < buffer.size()) return std::u16string(buffer.data(), written);
    // The buffer grows from 256 by fours to 1048576, which does not pass this test, and then to
    // 4194304, which does. A text that still does not fit is cut to 4194303 characters.
    if (buffer.size() > (1u << 20)) return std::u16string(buffer.data(), buffer.size() - 1);
    buffer.resize(buffer.size() * 4);
  }
}

std::u16string loadString(UINT id) {
  LPCWSTR text = nullptr;
  // With a size of 0, LoadStringW stores a pointer to the resource text instead of copying it.
  // That text need not end in a NUL, so the returned length bounds the copy.
  int length = LoadStringW(AfxGetResourceHandle(), id, reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 && text ? std::u16string(text, length) : std::u16string();
}

}  // namespace

WCHAR CString::GetAt(int index) const {
  return index >= 0 && static_cast<size_t>(index) < text_.size() ? text_[index] : u'\0';
}

void CString::SetAt(int index, WCHAR ch) {
  if (index >= 0 && static_cast<size_t>(index) < text_.size()) text_[index] = ch;
}

int CString::Compare(LPCWSTR other) const { return lstrcmpW(text_.c_str(), other ? other : u""); }

int CString::CompareNoCase(LPCWSTR other) const { return lstrcmpiW(text_.c_str(), other ? other : u""); }

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  size_t from = clampIndex(first, text_.size());
  // from cannot exceed the size, so the subtraction cannot wrap. Mid(4, 10) on "abcdef" gives from
  // 4 and length min(10, 2), hence "ef".
  size_t length = count < 0 ? 0 : std::min(static_cast<size_t>(count), text_.size() - from);
  return CString(text_.substr(from, length));
}

CString CString::Left(int count) const { return CString(text_.substr(0, clampIndex(count, text_.size()))); }

CString CString::Right(int count) const {
  size_t length = clampIndex(count, text_.size());
  return CString(text_.substr(text_.size() - length));
}

CString CString::SpanIncluding(LPCWSTR set) const {
  size_t n = 0;
  while (n < text_.size() && inSet(text_[n], set)) ++n;
  return Left(static_cast<int>(n));
}

CString CString::SpanExcluding(LPCWSTR set) const {
  size_t n = 0;
  while (n < text_.size() && !inSet(text_[n], set)) ++n;
  return Left(static_cast<int>(n));
}

int CString::Find(WCHAR ch, int start) const {
  if (start < 0 || static_cast<size_t>(start) >= text_.size()) return -1;
  size_t at = text_.find(ch, static_cast<size_t>(start));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCWSTR sub, int start) const {
  // Unlike the character search, a start equal to the length is allowed here: an empty sub is
  // found at the end, at 3 in "abc".
  if (!sub || start < 0 || static_cast<size_t>(start) > text_.size()) return -1;
  size_t at = text_.find(sub, static_cast<size_t>(start));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(WCHAR ch) const {
  size_t at = text_.rfind(ch);
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(LPCWSTR set) const {
  for (size_t i = 0; i < text_.size(); ++i) {
    if (inSet(text_[i], set)) return static_cast<int>(i);
  }
  return -1;
}

// Works in place as far as the first NUL, so the length stays the same.
void CString::MakeUpper() { CharUpperW(text_.data()); }
void CString::MakeLower() { CharLowerW(text_.data()); }
void CString::MakeReverse() { std::reverse(text_.begin(), text_.end()); }

CString& CString::TrimLeft() {
  size_t n = 0;
  while (n < text_.size() && isSpace(text_[n])) ++n;
  text_.erase(0, n);
  return *this;
}

CString& CString::TrimRight() {
  while (!text_.empty() && isSpace(text_.back())) text_.pop_back();
  return *this;
}

CString& CString::TrimLeft(WCHAR ch) {
  size_t n = 0;
  while (n < text_.size() && text_[n] == ch) ++n;
  text_.erase(0, n);
  return *this;
}

CString& CString::TrimRight(WCHAR ch) {
  while (!text_.empty() && text_.back() == ch) text_.pop_back();
  return *this;
}

int CString::Replace(WCHAR from, WCHAR to) {
  int count = 0;
  for (auto& ch : text_) {
    if (ch == from) {
      ch = to;
      ++count;
    }
  }
  return count;
}

int CString::Replace(LPCWSTR from, LPCWSTR to) {
  if (!from || !*from) return 0;
  // Copied first, because from or to may point into the text being changed.
  std::u16string pattern(from);
  std::u16string replacement(to ? to : u"");
  int count = 0;
  // The search goes on behind the inserted text, so a replacement that contains the pattern is not
  // replaced again: "aaa" with "a" to "aa" gives six letters and a count of 3.
  for (size_t at = text_.find(pattern); at != std::u16string::npos; at = text_.find(pattern, at + replacement.size())) {
    text_.replace(at, pattern.size(), replacement);
    ++count;
  }
  return count;
}

int CString::Remove(WCHAR ch) {
  auto end = std::remove(text_.begin(), text_.end(), ch);
  // Counted before the erase, which makes end invalid.
  int count = static_cast<int>(text_.end() - end);
  text_.erase(end, text_.end());
  return count;
}

int CString::Insert(int index, WCHAR ch) {
  text_.insert(clampIndex(index, text_.size()), 1, ch);
  return GetLength();
}

int CString::Insert(int index, LPCWSTR text) {
  if (text) text_.insert(clampIndex(index, text_.size()), text);
  return GetLength();
}

int CString::Delete(int index, int count) {
  if (index >= 0 && count > 0 && static_cast<size_t>(index) < text_.size()) {
    text_.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  }
  return GetLength();
}

void CString::Format(LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  // The result is built apart and assigned last, so an argument may point into this string's own
  // text.
  text_ = vformat(format ? format : u"", args);
  va_end(args);
}

void CString::Format(UINT formatId, ...) {
  std::u16string format = loadString(formatId);
  va_list args;
  va_start(args, formatId);
  text_ = vformat(format.c_str(), args);
  va_end(args);
}

void CString::AppendFormat(LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  text_ += vformat(format ? format : u"", args);
  va_end(args);
}

BOOL CString::LoadString(UINT id) {
  text_ = loadString(id);
  return text_.empty() ? FALSE : TRUE;
}

LPWSTR CString::GetBuffer(int minLength) {
  // Growing fills with NULs and counts in GetLength at once, until ReleaseBuffer cuts the text
  // back. A smaller minLength does not shorten it.
  if (minLength > GetLength()) text_.resize(static_cast<size_t>(minLength));
  return text_.data();
}

LPWSTR CString::GetBufferSetLength(int length) {
  text_.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return text_.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    // A negative length means: end at the first NUL. After GetBuffer(10) on a shorter text and a
    // written "hello" with its NUL, 10 characters become 5.
    size_t end = text_.find(u'\0');
    if (end != std::u16string::npos) text_.resize(end);
  } else {
    text_.resize(std::min(static_cast<size_t>(newLength), text_.size()));
  }
}

namespace {
void formatStrings(CString& result, UINT formatId, LPCWSTR const* args, int count) {
  CString format;
  format.LoadString(formatId);
  std::u16string out;
  const std::u16string& text = format.str();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
      int n = text[i + 1] - u'1';
      // A number without an argument, or with a null one, vanishes from the output. Only one digit
      // is read, so "%10" is the first argument followed by 0.
      if (n < count && args[n]) out += args[n];
      ++i;
    } else {
      out += text[i];
    }
  }
  result = CString(std::move(out));
}
}  // namespace

void AfxFormatString1(CString& result, UINT formatId, LPCWSTR first) {
  LPCWSTR args[] = {first};
  formatStrings(result, formatId, args, 1);
}

void AfxFormatString2(CString& result, UINT formatId, LPCWSTR first, LPCWSTR second) {
  LPCWSTR args[] = {first, second};
  formatStrings(result, formatId, args, 2);
}
