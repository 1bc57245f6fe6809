// A small program file with the package marker and, once the build stamped
// it, its digest: what the wizard's tests give the start-up check in place
// of the release, which carries every deliverable.
#include "PackageCheck.h"

int main() {
  bool matches = false;
  return desktop::VerifyPackageDigest(&matches) && matches ? 0 : 1;
}
