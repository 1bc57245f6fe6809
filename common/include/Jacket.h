// The jacket and its flash disk.
#pragma once

#include "win32/types.h"

// True when the card in the slot identifies itself as the jacket in its
// attribute memory. A card whose attribute memory cannot be read is not
// taken for the jacket.
bool IsJacketPresent();

// "\<jacket disk>", or "\<jacket disk>\<subPath>" when a sub-path is given;
// empty when the jacket is absent or no mounted card is its disk. The buffer
// is the function's own, valid until its next call.
LPCWSTR GetJacketFolder(LPCWSTR subPath = nullptr);
