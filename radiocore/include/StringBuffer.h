// The library's own wide-character string, part of its exported interface.
// It holds one heap block or nothing: an empty text is kept as null, and
// every append reallocates exactly (no spare capacity).
#pragma once

#include "win32/types.h"

class StringBuffer {
 public:
  StringBuffer() = default;
  explicit StringBuffer(const WCHAR* text);
  StringBuffer(const StringBuffer& other);
  StringBuffer& operator=(const StringBuffer& other);
  ~StringBuffer();

  // A failure to allocate leaves the old text (or an empty one) in place.
  void assign(const WCHAR* text);
  void assign(const StringBuffer& other) { assign(other.text_); }
  void clear();
  void append(const WCHAR* text);
  void appendChar(WCHAR character);
  void appendInt(int value);

  bool isEmpty() const { return text_ == nullptr; }
  WCHAR* getText() const { return text_; }
  int getLength() const;

  // Loads a text of the library (from the language file once one is loaded).
  // False when there is no such text or no memory; the buffer is then empty.
  bool loadString(UINT id);
  // Loads a text from the named module when it is loaded in the process.
  bool loadStringFrom(const WCHAR* moduleName, UINT id);

  // Over `count` characters when count is 1 or more, else whole texts.
  // A null text compares as 0 with an empty buffer and as 1 otherwise; an
  // empty buffer compares as -1 with any given text.
  int compare(const WCHAR* text, int count = 0) const;
  int compareNoCase(const WCHAR* text, int count = 0) const;

  // Ends the text at `position` when that lies inside it; the text may then
  // be empty but not null.
  void truncate(int position);
  // Replaces the text with a block of n characters for the caller to fill
  // (zero-terminated at 0 and n); empty when n is below 1.
  void reserve(int n);

 private:
  bool copyFrom(const WCHAR* text, int length);
  int compareWith(const WCHAR* text, int count, bool ignoreCase) const;

  WCHAR* text_ = nullptr;
};
