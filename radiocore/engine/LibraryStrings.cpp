#include "LibraryStrings.h"

#include <atomic>

#include "LibraryModule.h"
#include "win32/resources.h"

namespace {
std::atomic<HMODULE> languageModule{nullptr};
}  // namespace

HMODULE getStringModule() {
  HMODULE language = languageModule;
  return language != nullptr ? language : getLibraryModule();
}

void setLanguageModule(HMODULE language) { languageModule = language; }

bool findLibraryString(UINT id, const WCHAR*& text, int& length) {
  // With no buffer size, LoadStringW hands out the module's own text.
  const WCHAR* found = nullptr;
  length = LoadStringW(getStringModule(), id, reinterpret_cast<LPWSTR>(&found), 0);
  if (length <= 0 || found == nullptr) return false;
  text = found;
  return true;
}
