#include "LibraryModule.h"

HMODULE getLibraryModule() {
  HMODULE library = GetModuleHandleW(u"RadioCore.dll");
  return library != nullptr ? library : GetModuleHandleW(nullptr);
}
