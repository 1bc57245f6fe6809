// The unsolicited result codes the modem sends on its own, in the order whose
// index the dispatcher acts on.
#pragma once

namespace UnsolicitedKeywords {

constexpr int kCount = 24;

// The index of each keyword in the table.
enum Index {
  cRing, cCring, cClip, cColp, cBusy, cNoCarrier, cCreg, cCmti,
  cCsmins, cPowerUp, cPowerDown, cCgreg, cBattery, cSignal, cCcwa, cCds,
  cCmt, cCusd, cStc, cStud, cSttone, cCallStatus, cCbm, cOperatorName,
};
extern const char* const kTable[kCount];

}  // namespace UnsolicitedKeywords
