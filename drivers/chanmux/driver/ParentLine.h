// The serial line under the multiplexer inside Chanmux.dll. The driver's own
// parent-port layer (UART and card client) is not built yet, so whoever hosts
// the driver hands in the line before MPX1: is registered: the tests put the
// modem simulator behind it. MPX_Init fails while no line was attached.
#pragma once

#include "SerialLine.h"

namespace chanmux {

// Exported from the library as "ChanmuxAttachParentLine"; null detaches.
extern "C" void ChanmuxAttachParentLine(SerialLine* line);
SerialLine* attachedParentLine();

}  // namespace chanmux
