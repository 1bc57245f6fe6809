#include "JacketPower.h"

#include "win32/errors.h"
#include "win32/hostutil.h"
#include "win32/modules.h"

namespace {

constexpr DWORD kJacket = 0;

// The library stays loaded for the life of the process once found.
HMODULE hostutil() {
  static HMODULE module = LoadLibraryW(u"hostutil.dll");
  return module;
}

template <typename Entry>
Entry entry(const char* name) {
  HMODULE module = hostutil();
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Entry>(GetProcAddress(module, name));
}

bool call(const char* name, DWORD value) {
  auto function = entry<PFN_PPC_SET_POWER>(name);
  if (function == nullptr) return false;  // the loader's error stands
  return function(kJacket, value) != FALSE;
}

}  // namespace

bool JacketPower::switchOn() {
  const bool powered = call("PPC_SET_POWER", 1);
  const DWORD error = GetLastError();
  call("PPC_SET_INTERRUPT_ENABLED", 1);
  call("PPC_SET_INTERRUPT_WAKEUP", 1);
  if (!powered) SetLastError(error);
  return powered;
}

