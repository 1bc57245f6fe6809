#include "StringBuffer.h"

#include <cstring>
#include <new>
#include <string_view>

#include "LibraryStrings.h"
#include "win32/strings.h"

StringBuffer::StringBuffer(const WCHAR* text) { assign(text); }

StringBuffer::StringBuffer(const StringBuffer& other) { assign(other.text_); }

StringBuffer& StringBuffer::operator=(const StringBuffer& other) {
  if (this != &other) assign(other.text_);
  return *this;
}

StringBuffer::~StringBuffer() { clear(); }

bool StringBuffer::copyFrom(const WCHAR* text, int length) {
  auto* block = new (std::nothrow) WCHAR[static_cast<size_t>(length) + 1];
  if (block == nullptr) return false;
  std::memcpy(block, text, static_cast<size_t>(length) * sizeof(WCHAR));
  block[length] = 0;
  delete[] text_;
  text_ = block;
  return true;
}

void StringBuffer::assign(const WCHAR* text) {
  if (text == text_) return;
  const int length = lstrlenW(text);
  if (length == 0) {
    clear();
    return;
  }
  copyFrom(text, length);
}

void StringBuffer::clear() {
  delete[] text_;
  text_ = nullptr;
}

int StringBuffer::getLength() const { return lstrlenW(text_); }

void StringBuffer::append(const WCHAR* text) {
  const int added = lstrlenW(text);
  if (added == 0) return;
  const int length = getLength();
  if (length == 0) {
    assign(text);
    return;
  }
  auto* block = new (std::nothrow) WCHAR[static_cast<size_t>(length + added) + 1];
  if (block == nullptr) return;
  std::memcpy(block, text_, static_cast<size_t>(length) * sizeof(WCHAR));
  std::memcpy(block + length, text, static_cast<size_t>(added) * sizeof(WCHAR));
  block[length + added] = 0;
  delete[] text_;
  text_ = block;
}

void StringBuffer::appendChar(WCHAR character) {
  const WCHAR text[2] = {character, 0};
  append(text);
}

void StringBuffer::appendInt(int value) {
  WCHAR digits[12];
  int at = 11;
  digits[at] = 0;
  // Work in unsigned so that the most negative value has a magnitude too.
  auto magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    digits[--at] = static_cast<WCHAR>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[--at] = u'-';
  append(digits + at);
}

bool StringBuffer::loadString(UINT id) {
  clear();
  const WCHAR* text = nullptr;
  int length = 0;
  if (!findLibraryString(id, text, length) || length <= 0) return false;
  return copyFrom(text, length);
}

bool StringBuffer::loadStringFrom(const WCHAR* moduleName, UINT id) {
  // Only the library's own module is loaded until the module loader exists.
  if (moduleName == nullptr || _wcsicmp(moduleName, u"RadioCore.dll") != 0) {
    clear();
    return false;
  }
  return loadString(id);
}

int StringBuffer::compareWith(const WCHAR* text, int count, bool ignoreCase) const {
  if (text == nullptr) return isEmpty() ? 0 : 1;
  if (isEmpty()) return -1;
  if (ignoreCase) {
    const int result = count >= 1 ? _wcsnicmp(text_, text, static_cast<size_t>(count)) : _wcsicmp(text_, text);
    return (result > 0) - (result < 0);
  }
  std::u16string_view held(text_), given(text);
  if (count >= 1) {
    held = held.substr(0, static_cast<size_t>(count));
    given = given.substr(0, static_cast<size_t>(count));
  }
  const int result = held.compare(given);
  return (result > 0) - (result < 0);
}

int StringBuffer::compare(const WCHAR* text, int count) const { return compareWith(text, count, false); }

int StringBuffer::compareNoCase(const WCHAR* text, int count) const { return compareWith(text, count, true); }

void StringBuffer::truncate(int position) {
  if (position >= 0 && position < getLength()) text_[position] = 0;
}

void StringBuffer::reserve(int n) {
  clear();
  if (n < 1) return;
  text_ = new (std::nothrow) WCHAR[static_cast<size_t>(n) + 1];
  if (text_ != nullptr) text_[0] = text_[n] = 0;
}
