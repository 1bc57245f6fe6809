/*
 * Calls named entries in the plug-in modules on behalf of the library. Each function picks a
 * module file and an entry name, and the shared template has ServiceModuleList find or load the
 * module before it makes the call. Callers get the loader's result, which tells nothing of what
 * the entry did.
 */
#include "ModuleNotifications.h"

#include "ServiceModuleList.h"
#include "ServiceTable.h"

namespace {

// Finds or loads the module, resolves the entry and calls it with the arguments.
template <typename... Args>
GSM::Result invoke(const WCHAR* fileName, const WCHAR* entryName, Args... args) {
  FARPROC entry = nullptr;
  // Despite its name, loadAndCall only hands back the address; the call itself follows here.
  GSM::Result result = ServiceModuleList::get().loadAndCall(fileName, entryName, entry, true);
  // The function type is built from the argument types, so these must match the module's entry
  // exactly. The compiler cannot check this: passing a short where the entry takes an int32_t
  // would still build.
  if (result.isOk() && entry != nullptr) reinterpret_cast<void (*)(Args...)>(entry)(args...);
  return result;
}

}  // namespace

using namespace ServiceTable;

GSM::Result invokeEditFolder(GSM::Folder* folder, HWND owner) {
  return invoke(kPhoneBookModule, kEditFolder, folder, owner);
}

GSM::Result invokeOpenCallNotification(int32_t callId) {
  return invoke(kVoiceModule, kOpenCallNotification, callId);
}

GSM::Result invokeOpenMessageNotification(int32_t messageId) {
  return invoke(kSmsModule, kOpenMessageNotification, messageId);
}

GSM::Result invokeOpenSendingNotification(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) {
  return invoke(kSmsModule, kOpenSendingNotification, a, b, c, d, e, f);
}

GSM::Result invokeOpenSendingCompletion(GSM::Result result, bool flag) {
  return invoke(kSmsModule, kOpenSendingCompletion, result, flag);
}

GSM::Result invokeOpenSimNotification(int32_t first, int32_t second) {
  return invoke(kSmsModule, kOpenSimNotification, first, second);
}

GSM::Result invokeOpenOperatorSelection() { return invoke(kVoiceModule, kOpenOperatorSelection); }

GSM::Result invokeOpenMessage(int32_t messageId) { return invoke(kSmsModule, kOpenMessage, messageId); }

GSM::Result invokeEditMessage(GSM::Message* message) { return invoke(kSmsModule, kEditMessage, message); }

// Unlike GSM::serviceLoaded, this loads the module when it is not there yet and marks it busy.
bool invokeServicePageShown(int serviceId) {
  FARPROC entry = nullptr;
  if (!ServiceModuleList::get().loadAndCall(kCarriersetModule, kServicePageShown, entry, true).isOk()) return false;
  return reinterpret_cast<bool (*)(int)>(entry)(serviceId);
}
