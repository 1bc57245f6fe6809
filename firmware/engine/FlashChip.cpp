#include "FlashChip.h"

#include <iterator>

#include "FlashSession.h"
#include "hdk/LastError.h"
#include "win32/errors.h"
#include "win32/kernel.h"

namespace {

constexpr DWORD kMbit = 1u << 17;  // bytes

// AM29LV004, AM29LV008, AM29LV800, TH50VSF1461, SST32VF162, AM29LV160. The
// combined flash-and-RAM part is taken at the size of the largest part, so
// its bound is never stricter than the modem's own.
constexpr DWORD kChipBytes[] = {4 * kMbit, 8 * kMbit, 8 * kMbit, 16 * kMbit, 16 * kMbit, 16 * kMbit};

}  // namespace

DWORD FlashChipBytes(BYTE chipType) { return chipType < std::size(kChipBytes) ? kChipBytes[chipType] : 0; }

BOOL FirmwareFitsChip(BYTE chipType, DWORD firmwareBytes) {
  if (chipType == kChipNoFlash) return hdk::failWith(ERROR_NOT_SUPPORTED);
  if (firmwareBytes == 0) return hdk::failWith(ERROR_INVALID_DATA);
  const DWORD chip = FlashChipBytes(chipType);
  // Blocks are written while the last read was a whole block, so the last
  // one is always partial or empty: blocks = size / block + 1.
  const unsigned long long written = (1ull * firmwareBytes / kBlockData + 1) * kBlockData;
  if (chip && written > chip) return hdk::failWith(ERROR_FILE_TOO_LARGE);
  return TRUE;
}
