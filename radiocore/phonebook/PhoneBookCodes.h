// The string ids the phone book reports as function codes and causes.
#pragma once

#include "Result.h"

namespace PhoneBookCodes {

// A failure of the operation with the cause's text.
inline GSM::Result failed(short functionCode, unsigned cause) {
  return GSM::Result(functionCode, cause, GSM::Result::cStringId);
}

// Operations (function codes). 17 and 18 are the library's own, not texts.
constexpr short kInsertContact = 17;
constexpr short kInsertNumber = 18;
constexpr short kAddContact = 4106;
constexpr short kAddNumber = 4107;
constexpr short kRemoveContact = 4108;
constexpr short kClearFolder = 4109;
constexpr short kShowDetails = 4110;
constexpr short kSelectNumber = 4111;
constexpr short kSetCurrentFolder = 4112;
constexpr short kEditFolder = 4135;
constexpr short kInitOutlook = 4141;
constexpr short kStoreData = 4142;
constexpr short kReadData = 4143;
constexpr short kReadSim = 4114;
constexpr short kWriteSim = 4115;
constexpr short kExportSim = 4116;
constexpr short kImportOutlookFolder = 4117;
constexpr short kInsertSimCopy = 4136;
constexpr short kUpdateSimEntry = 4137;
constexpr short kRemoveSimEntry = 4138;
constexpr short kReadOutlookContacts = 4140;
// The capability query is the library's own operation, not a text.
constexpr short kQuerySimCapabilities = 20;

// Causes.
constexpr unsigned kNotEnoughMemory = 4201;
constexpr unsigned kCommunicationError = 4202;
constexpr unsigned kNotImplemented = 4204;
constexpr unsigned kCorruptedData = 4214;
constexpr unsigned kBufferTooSmall = 4215;
constexpr unsigned kOutlookError = 4216;
constexpr unsigned kMissingEntry = 4217;
constexpr unsigned kNullParameter = 4218;
constexpr unsigned kInvalidIndex = 4219;
constexpr unsigned kNotInitialized = 4220;
constexpr unsigned kInvalidFolder = 4221;
constexpr unsigned kSimPhoneBookUnsupported = 4226;

// Texts.
constexpr unsigned kNoName = 4402;
constexpr unsigned kStatusReportTemplate = 4407;
constexpr unsigned kUnknownResult = 4500;

}  // namespace PhoneBookCodes
