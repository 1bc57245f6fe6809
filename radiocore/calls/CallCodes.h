// Function codes (operations) and causes of the call services: string ids of
// the library's texts.
#pragma once

namespace CallCodes {

// Operations.
constexpr short kCannotDropCall = 4119;
constexpr short kCannotActivateCall = 4120;
constexpr short kCannotHoldCall = 4121;
constexpr short kCannotDial = 4122;
constexpr short kCannotGenerateDtmf = 4124;
constexpr short kCannotDisplayIncomingCall = 4125;
constexpr short kCannotMakeCall = 4126;
constexpr short kCannotSetSpeakerVolume = 4128;
constexpr short kCannotMakeConference = 4129;
constexpr short kCannotSwitchVibrator = 4146;
constexpr short kCannotLoadCallHistory = 4149;
constexpr short kCannotSaveCallHistory = 4150;
constexpr short kCannotImportCall = 4151;
constexpr short kCannotExportCall = 4152;
constexpr short kCannotRemoveFromHistory = 4156;
constexpr short kCannotReadVoiceMailbox = 4169;

// Causes.
constexpr unsigned kNotEnoughMemory = 4201;
constexpr unsigned kNoSuchNumber = 4203;
constexpr unsigned kBufferTooSmall = 4215;
constexpr unsigned kNullParameter = 4218;
constexpr unsigned kBadDataFormat = 4224;
constexpr unsigned kItemNotFound = 4225;
constexpr unsigned kOperationNotAllowed = 4269;
constexpr unsigned kUnknownId = 4270;
constexpr unsigned kIllegalStatus = 4271;

}  // namespace CallCodes
