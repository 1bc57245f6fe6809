// The platform's Card Services as the driver binds them at run time from
// "pcmcia.dll": all 25 entries, or none.
#pragma once

#include <optional>

#include "win32/modules.h"
#include "win32/pcmcia.h"

namespace chanmux {

struct CardServices {
  // Nothing when the library or any entry is missing.
  static std::optional<CardServices> bind();
  void release();

  HMODULE library = nullptr;
  PFN_CardRegisterClient RegisterClient = nullptr;
  PFN_CardDeregisterClient DeregisterClient = nullptr;
  PFN_CardGetFirstTuple GetFirstTuple = nullptr;
  PFN_CardGetNextTuple GetNextTuple = nullptr;
  PFN_CardGetTupleData GetTupleData = nullptr;
  PFN_CardGetParsedTuple GetParsedTuple = nullptr;
  PFN_CardRequestExclusive RequestExclusive = nullptr;
  PFN_CardReleaseExclusive ReleaseExclusive = nullptr;
  PFN_CardRequestSocketMask RequestSocketMask = nullptr;
  PFN_CardReleaseSocketMask ReleaseSocketMask = nullptr;
  PFN_CardGetEventMask GetEventMask = nullptr;
  PFN_CardSetEventMask SetEventMask = nullptr;
  PFN_CardResetFunction ResetFunction = nullptr;
  PFN_CardRequestWindow RequestWindow = nullptr;
  PFN_CardReleaseWindow ReleaseWindow = nullptr;
  PFN_CardModifyWindow ModifyWindow = nullptr;
  PFN_CardMapWindow MapWindow = nullptr;
  PFN_CardGetStatus GetStatus = nullptr;
  PFN_CardRequestIRQ RequestIRQ = nullptr;
  PFN_CardReleaseIRQ ReleaseIRQ = nullptr;
  PFN_CardRequestConfiguration RequestConfiguration = nullptr;
  PFN_CardReleaseConfiguration ReleaseConfiguration = nullptr;
  PFN_CardAccessConfigurationRegister AccessConfigurationRegister = nullptr;
  PFN_CardSystemPower SystemPower = nullptr;
  PFN_CardSystemInit SystemInit = nullptr;
};

}  // namespace chanmux
