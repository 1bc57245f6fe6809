// Reads the STRINGTABLE blocks of a text resource script (UTF-8): the form in
// which the library's texts are written until the platform's resource bundles
// carry them.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "win32/types.h"

class StringTableScript {
 public:
  // Entries are `id, "text"` or `id "text"`; in the text "" stands for a
  // quote and \n, \r, \t, \\ for themselves. Comments and other statements
  // outside STRINGTABLE blocks are passed over. False on a malformed entry.
  bool parse(std::string_view script);

  // nullptr when the id has no text.
  const std::u16string* find(UINT id) const;

  size_t size() const { return strings_.size(); }

 private:
  std::map<UINT, std::u16string> strings_;
};
