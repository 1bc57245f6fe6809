// Calls into the plug-in modules' notification entries: each finds or loads
// the module, resolves the entry and calls it, and returns the loader's Result.
#pragma once

#include <cstdint>

#include "Result.h"
#include "win32/user.h"

namespace GSM {
class Folder;
class Message;
}  // namespace GSM

GSM::Result invokeEditFolder(GSM::Folder* folder, HWND owner);
GSM::Result invokeOpenCallNotification(int32_t callId);
GSM::Result invokeOpenMessageNotification(int32_t messageId);
GSM::Result invokeOpenSendingNotification(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f);
GSM::Result invokeOpenSendingCompletion(GSM::Result result, bool flag);
GSM::Result invokeOpenSimNotification(int32_t first, int32_t second);
GSM::Result invokeOpenOperatorSelection();
GSM::Result invokeOpenMessage(int32_t messageId);
GSM::Result invokeEditMessage(GSM::Message* message);
// The entry's answer; false when the module cannot be asked.
bool invokeServicePageShown(int serviceId);
