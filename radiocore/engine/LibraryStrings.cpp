#include "LibraryStrings.h"

#include "LibraryModule.h"
#include "win32/resources.h"

HMODULE getStringModule() { return getLibraryModule(); }

bool findLibraryString(UINT id, const WCHAR*& text, int& length) {
  // With no buffer size, LoadStringW hands out the module's own text.
  const WCHAR* found = nullptr;
  length = LoadStringW(getStringModule(), id, reinterpret_cast<LPWSTR>(&found), 0);
  if (length <= 0 || found == nullptr) return false;
  text = found;
  return true;
}
