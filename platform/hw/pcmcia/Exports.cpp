// "pcmcia.dll": the platform's Card Services bound by name. The entries live
// in the platform library, so every driver of the process shares one slot.
#include "hdk/ModuleExports.h"
#include "win32/pcmcia.h"

HDK_EXPORT_TABLE(HDK_EXPORT("CardRegisterClient", CardRegisterClient),
                 HDK_EXPORT("CardDeregisterClient", CardDeregisterClient),
                 HDK_EXPORT("CardGetFirstTuple", CardGetFirstTuple), HDK_EXPORT("CardGetNextTuple", CardGetNextTuple),
                 HDK_EXPORT("CardGetTupleData", CardGetTupleData),
                 HDK_EXPORT("CardGetParsedTuple", CardGetParsedTuple),
                 HDK_EXPORT("CardRequestExclusive", CardRequestExclusive),
                 HDK_EXPORT("CardReleaseExclusive", CardReleaseExclusive),
                 HDK_EXPORT("CardRequestSocketMask", CardRequestSocketMask),
                 HDK_EXPORT("CardReleaseSocketMask", CardReleaseSocketMask),
                 HDK_EXPORT("CardGetEventMask", CardGetEventMask), HDK_EXPORT("CardSetEventMask", CardSetEventMask),
                 HDK_EXPORT("CardResetFunction", CardResetFunction),
                 HDK_EXPORT("CardRequestWindow", CardRequestWindow),
                 HDK_EXPORT("CardReleaseWindow", CardReleaseWindow), HDK_EXPORT("CardModifyWindow", CardModifyWindow),
                 HDK_EXPORT("CardMapWindow", CardMapWindow), HDK_EXPORT("CardGetStatus", CardGetStatus),
                 HDK_EXPORT("CardRequestIRQ", CardRequestIRQ), HDK_EXPORT("CardReleaseIRQ", CardReleaseIRQ),
                 HDK_EXPORT("CardRequestConfiguration", CardRequestConfiguration),
                 HDK_EXPORT("CardReleaseConfiguration", CardReleaseConfiguration),
                 HDK_EXPORT("CardAccessConfigurationRegister", CardAccessConfigurationRegister),
                 HDK_EXPORT("CardSystemPower", CardSystemPower), HDK_EXPORT("CardSystemInit", CardSystemInit));
