#include "AtCommandsSBM.h"

#include "AtStream.h"
#include "ServiceErrors.h"
#include "ServiceLinks.h"

namespace AtCommands {

SBM::SBM(int32_t band) : Command(ServiceErrors::kCannotSwitchBand, cNormalQueue, cKeepWhenSilent), band_(band) {}

void SBM::execute(AtStream& stream) {
  stream.writeText("AT_QSBM=").writeInt(band_).applyManipulator(AtStream::cEndLine);
  stream.finishResponse(AtStream::cAwaitFinalResult);
}

void SBM::complete() {
  ServiceLinks::get().onBandModeResult(band_, result_);
  delete this;
}

}  // namespace AtCommands
