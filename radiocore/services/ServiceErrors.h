// The string ids the network services report as function codes and causes.
#pragma once

namespace ServiceErrors {

// Operations (function codes).
constexpr short kCannotLock = 4131;
constexpr short kCannotChangePassword = 4132;
constexpr short kCannotChangeBarring = 4144;
constexpr short kCannotChangeForwarding = 4145;
constexpr short kCannotQueryOperators = 4160;
constexpr short kCannotSwitchOperator = 4161;
constexpr short kCannotSwitchBand = 4167;
constexpr short kCannotSwitchGprsClass = 4168;
constexpr short kCannotQueryPinLock = 4408;
constexpr short kCannotSetSmsService = 4409;
// Internal operation of the selection-mode read; it has no text.
constexpr short kSelectionModeQuery = 23;

// Causes (source cStringId).
constexpr unsigned kNotRegistered = 4244;
constexpr unsigned kOperationNotAllowed = 4269;
constexpr unsigned kServiceNotSupported = 4278;

}  // namespace ServiceErrors
