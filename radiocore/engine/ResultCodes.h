// The string ids the engine reports as function codes and causes.
#pragma once

namespace ResultCodes {

// Operations (function codes).
constexpr short kCannotExecuteFunction = 4101;
constexpr short kCannotExecuteHdm = 4102;
constexpr short kConnectionLost = 4103;
constexpr short kCannotPassPin = 4104;
constexpr short kCannotCreateFile = 4153;
constexpr short kCannotCloseFile = 4154;
constexpr short kCannotAllocateMemory = 4155;

// Causes (source cStringId).
constexpr unsigned kModuleNotAvailable = 4200;
constexpr unsigned kNotEnoughMemory = 4201;
constexpr unsigned kCommunicationError = 4202;
constexpr unsigned kInvalidStatus = 4208;
constexpr unsigned kPortInUse = 4210;
constexpr unsigned kCommandNotAccepted = 4211;
constexpr unsigned kUnexpectedCharacters = 4212;
constexpr unsigned kDeviceNotResponding = 4213;
constexpr unsigned kBadDataFormat = 4224;
constexpr unsigned kUnknownCause = 4231;
constexpr unsigned kPinRequired = 4234;
constexpr unsigned kPukRequired = 4235;
constexpr unsigned kPasswordIncorrect = 4239;
constexpr unsigned kUnexpectedError = 4257;
constexpr unsigned kUnexpectedModemError = 4258;
constexpr unsigned kPasswordNotAccepted = 4259;
constexpr unsigned kDeviceNotRespondingReinsert = 4268;
constexpr unsigned kUnknownError = 4272;
constexpr unsigned kDeviceNotFound = 4275;

}  // namespace ResultCodes
