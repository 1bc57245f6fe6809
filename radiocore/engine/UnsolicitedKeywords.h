// The unsolicited result codes the modem sends on its own, in the order whose
// index the dispatcher acts on.
#pragma once

namespace UnsolicitedKeywords {

constexpr int kCount = 24;
extern const char* const kTable[kCount];

}  // namespace UnsolicitedKeywords
