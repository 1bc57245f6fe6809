#include "CardServices.h"

namespace chanmux {
namespace {

template <typename Entry>
bool take(HMODULE library, const char* name, Entry& entry) {
  entry = reinterpret_cast<Entry>(GetProcAddress(library, name));
  return entry != nullptr;
}

}  // namespace

std::optional<CardServices> CardServices::bind() {
  CardServices s;
  s.library = LoadLibraryW(u"pcmcia.dll");
  if (!s.library) return std::nullopt;
  const HMODULE l = s.library;
  const bool all = take(l, "CardRegisterClient", s.RegisterClient) &&
                   take(l, "CardDeregisterClient", s.DeregisterClient) &&
                   take(l, "CardGetFirstTuple", s.GetFirstTuple) && take(l, "CardGetNextTuple", s.GetNextTuple) &&
                   take(l, "CardGetTupleData", s.GetTupleData) && take(l, "CardGetParsedTuple", s.GetParsedTuple) &&
                   take(l, "CardRequestExclusive", s.RequestExclusive) &&
                   take(l, "CardReleaseExclusive", s.ReleaseExclusive) &&
                   take(l, "CardRequestSocketMask", s.RequestSocketMask) &&
                   take(l, "CardReleaseSocketMask", s.ReleaseSocketMask) &&
                   take(l, "CardGetEventMask", s.GetEventMask) && take(l, "CardSetEventMask", s.SetEventMask) &&
                   take(l, "CardResetFunction", s.ResetFunction) && take(l, "CardRequestWindow", s.RequestWindow) &&
                   take(l, "CardReleaseWindow", s.ReleaseWindow) && take(l, "CardModifyWindow", s.ModifyWindow) &&
                   take(l, "CardMapWindow", s.MapWindow) && take(l, "CardGetStatus", s.GetStatus) &&
                   take(l, "CardRequestIRQ", s.RequestIRQ) && take(l, "CardReleaseIRQ", s.ReleaseIRQ) &&
                   take(l, "CardRequestConfiguration", s.RequestConfiguration) &&
                   take(l, "CardReleaseConfiguration", s.ReleaseConfiguration) &&
                   take(l, "CardAccessConfigurationRegister", s.AccessConfigurationRegister) &&
                   take(l, "CardSystemPower", s.SystemPower) && take(l, "CardSystemInit", s.SystemInit);
  if (!all) {
    FreeLibrary(s.library);
    return std::nullopt;
  }
  return s;
}

void CardServices::release() {
  if (library) FreeLibrary(library);
  library = nullptr;
}

}  // namespace chanmux
