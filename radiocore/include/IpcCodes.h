// The layout, names and codes of the cross-process channel between the
// modem-owning process and its clients (the connection settings applet, the
// diagnostics program). Every peer of the block is built here, so the words
// below bind them all.
#pragma once

#include <cstdint>

#include "win32/types.h"

namespace ipc {

// Status and result codes of the channel.
enum IpcStatus : int32_t {
  kIpcOk = 0,
  kIpcTimeout = 1,
  kIpcCancelled = 2,
  kIpcNoMapping = 4,
  kIpcNoView = 5,
  kIpcNoServer = 8,
  kIpcNoEvent = 9,
  kIpcSetFailed = 10,
  kIpcResetFailed = 11,
  kIpcPulseFailed = 12,
  kIpcWaitFailed = 13,
  // Added: the server refused a malformed request (unknown code or sub-code,
  // arguments out of range). The answer area holds the request's own bytes.
  kIpcRefused = 14,
  // Added: the server refused the request because of who sent it (request 6
  // is the connection settings applet's). The answer area holds the
  // request's own bytes.
  kIpcDenied = 15,
};

inline constexpr const WCHAR* kBlockName = u"Halcyon Deck Shared Memory";
inline constexpr const WCHAR* kAccessEventName = u"Halcyon Deck IPC Access";
inline constexpr const WCHAR* kStartEventName = u"Halcyon Deck IPC Start";
inline constexpr const WCHAR* kReadyEventName = u"Halcyon Deck IPC Ready";
inline constexpr const WCHAR* kCallbackEventName = u"Halcyon Deck IPC GsmCallback";
inline constexpr const WCHAR* kAckEventName = u"Halcyon Deck IPC GsmAck";
// Beside the Access event: a mutex is freed when its holder dies, an event
// set by hand is not, so the request lock is this robust mutex.
inline constexpr const WCHAR* kAccessLockName = u"Halcyon Deck IPC Access Lock";
// Owned by the connection settings applet while its settings sheet is open.
inline constexpr const WCHAR* kAppletMutexName = u"hdkLinkpanelControlPanel";

// Offsets in the 2064-byte block.
inline constexpr uint32_t kBlockSize = 2064;
inline constexpr uint32_t kAreaSize = 1024;
inline constexpr uint32_t kClientCountOffset = 0;
inline constexpr uint32_t kCountdownOffset = 4;
inline constexpr uint32_t kRequestCodeOffset = 8;
inline constexpr uint32_t kRequestAreaOffset = 12;
inline constexpr uint32_t kCallbackCodeOffset = 1036;
inline constexpr uint32_t kCallbackAreaOffset = 1040;

// The request code word: the code in the low 16 bits, the requesting
// client's sequence number above it and the server's progress in the top
// bits, so that an answer is tied to its request.
inline constexpr uint32_t kCodeMask = 0x0000FFFFu;
inline constexpr uint32_t kSequenceShift = 16;
inline constexpr uint32_t kSequenceMask = 0x0FFF0000u;
inline constexpr uint32_t kDeniedBit = 0x10000000u;
inline constexpr uint32_t kRefusedBit = 0x20000000u;
inline constexpr uint32_t kClaimedBit = 0x40000000u;
inline constexpr uint32_t kAnsweredBit = 0x80000000u;

// The callback code word and the countdown carry the callback's sequence
// number in their high 16 bits: a late acknowledgement of an earlier
// callback does not count for the current one.
inline constexpr uint32_t kCallbackSequenceShift = 16;
inline constexpr uint32_t kLowHalf = 0x0000FFFFu;

// Request codes.
enum IpcRequest : int32_t {
  kRequestDeviceSnapshot = 2,
  kRequestHardwareTest = 3,
  kRequestAttachHistory = 4,
  kRequestStatistics = 5,
  kRequestDeviceSettings = 6,
};

// Callback codes.
enum IpcCallback : int32_t {
  kCallbackClosing = 1024,
  kCallbackInformation = 1025,
  kCallbackSignal = 1026,
  kCallbackBattery = 1027,
  kCallbackNetwork = 1028,
  kCallbackTestStep = 1029,
  kCallbackHistoryUpdated = 1030,
  kCallbackAttachUpdated = 1031,
  kCallbackNewAttach = 1032,
  kCallbackStatistics = 1033,
  kCallbackSettingDone = 1034,
  kCallbackSettingFailed = 1035,
};

}  // namespace ipc
