// The services the main program and the library open, each in a plug-in
// module on the jacket disk, and the decorated names of the modules' entries.
#pragma once

#include "ServiceId.h"
#include "win32/types.h"

namespace ServiceTable {

constexpr int kServiceCount = 13;
constexpr int kLastModuleService = 8;

// The module file of a service (ids 0 to 12); null for one without a module.
const WCHAR* moduleFile(int serviceId);
// The open entry of a service (0 to 8); null otherwise.
const WCHAR* serviceEntry(int serviceId);

inline constexpr WCHAR kInitModule[] = u"?initModule@@YAXPAX@Z";
inline constexpr WCHAR kExitModule[] = u"?exitModule@@YAXXZ";
inline constexpr WCHAR kPreTranslateMessage[] = u"?preTranslateMessage@@YA_NPAUtagMSG@@@Z";
inline constexpr WCHAR kOpen[] = u"?open@@YAXXZ";
inline constexpr WCHAR kServicePageShown[] = u"?servicePageShown@@YA_NW4ServiceId@GSM@@@Z";
inline constexpr WCHAR kOpenMessage[] = u"?openMessage@@YAXJ@Z";
inline constexpr WCHAR kEditMessage[] = u"?editMessage@@YAXPAVMessage@GSM@@@Z";
inline constexpr WCHAR kEditFolder[] = u"?editFolder@@YAXPAVFolder@GSM@@PAUHWND__@@@Z";
inline constexpr WCHAR kOpenCallNotification[] = u"?openCallNotification@@YAXVId@Call@GSM@@@Z";
inline constexpr WCHAR kOpenMessageNotification[] = u"?openMessageNotification@@YAXJ@Z";
inline constexpr WCHAR kOpenSendingNotification[] = u"?openSendingNotification@@YAXJHHHHH@Z";
inline constexpr WCHAR kOpenSendingCompletion[] = u"?openSendingCompletion@@YAXVResult@GSM@@_N@Z";
inline constexpr WCHAR kOpenSimNotification[] = u"?openSimNotification@@YAXHH@Z";
inline constexpr WCHAR kOpenOperatorSelection[] = u"?openOperatorSelection@@YAXXZ";

inline constexpr WCHAR kVoiceModule[] = u"Voice.hdm";
inline constexpr WCHAR kSmsModule[] = u"Sms.hdm";
inline constexpr WCHAR kPhoneBookModule[] = u"PhoneBook.hdm";
inline constexpr WCHAR kCarriersetModule[] = u"Carrierset.hdm";

}  // namespace ServiceTable
