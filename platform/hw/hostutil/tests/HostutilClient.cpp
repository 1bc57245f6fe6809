// Another process of the handheld switching the jacket's power:
// hostutil_test_client <0|1>; exits 0 when the call succeeded.
#include <cstdlib>

#include "win32/hostutil.h"
#include "win32/modules.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  HMODULE library = LoadLibraryW(u"hostutil.dll");
  if (!library) return 3;
  auto setPower = reinterpret_cast<PFN_PPC_SET_POWER>(GetProcAddress(library, u"PPC_SET_POWER"));
  if (!setPower) return 4;
  BOOL ok = setPower(0, static_cast<DWORD>(std::atoi(argv[1])));
  FreeLibrary(library);
  return ok ? 0 : 1;
}
