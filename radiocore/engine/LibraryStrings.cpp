#include "LibraryStrings.h"

#include "StringTableScript.h"

extern const char kRadioCoreResourceScript[];

namespace {

const StringTableScript& libraryStrings() {
  static const StringTableScript table = [] {
    StringTableScript script;
    script.parse(kRadioCoreResourceScript);
    return script;
  }();
  return table;
}

}  // namespace

bool findLibraryString(UINT id, const WCHAR*& text, int& length) {
  const std::u16string* found = libraryStrings().find(id);
  if (found == nullptr || found->empty()) return false;
  text = found->data();
  length = static_cast<int>(found->size());
  return true;
}
