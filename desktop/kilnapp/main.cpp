// KilnApp.exe, the desktop updater: it checks its own file first, since a
// damaged download must be caught before anything reaches a jacket.
#include <cstdio>

#include "PackageCheck.h"
#include "win32/input.h"
#include "win32/kernel.h"
#include "win32/messagebox.h"

int main() {
  bool matches = false;
  if (!desktop::VerifyPackageDigest(&matches)) {
    DWORD error = GetLastError();
    std::fprintf(stderr, "The package cannot be checked: 0x%x.\n", unsigned(error));
    return int(error ? error : 1);
  }
  if (!matches) {
    MessageBoxW(nullptr, u"Bad check sum.", u"KilnApp", MB_OK | MB_ICONEXCLAMATION);
    // Held Shift goes on with a damaged package (for the support's use); the
    // choice is written where it can be seen afterwards.
    if (GetKeyState(VK_SHIFT) >= 0) return 1;
    std::fprintf(stderr, "The package's check sum does not match; going on as Shift was held.\n");
  }
  return 0;
}
