#include "FlashWriteGuard.h"

#include <atomic>

#include "Hostutil.h"
#include "win32/strings.h"

namespace {

constexpr WCHAR kJacketDiskPrefix[] = u"\\Velmor Disk\\";
constexpr int kJacketDiskPrefixLength = sizeof kJacketDiskPrefix / sizeof(WCHAR) - 1;

std::atomic<LONG> flashWriteCount{0};

}  // namespace

void FlashWriteGuard::enable(const WCHAR* path) {
  if (holdsCount_ || path == nullptr) return;
  if (_wcsnicmp(path, kJacketDiskPrefix, kJacketDiskPrefixLength) != 0) return;
  if (++flashWriteCount == 1) PPC_EnableFlashWrite();
  holdsCount_ = true;
}

FlashWriteGuard::~FlashWriteGuard() {
  if (holdsCount_ && --flashWriteCount == 0) PPC_DisableFlashWrite();
}
