#include "modem/AtResult.h"

namespace hdk::sim::cme {

const char* text(int code) {
  switch (code) {
    case kPhoneFailure: return "phone failure";
    case kOperationNotAllowed: return "operation not allowed";
    case kOperationNotSupported: return "operation not supported";
    case kPhSimPinRequired: return "PH-SIM PIN required";
    case kSimNotInserted: return "SIM not inserted";
    case kSimPinRequired: return "SIM PIN required";
    case kSimPukRequired: return "SIM PUK required";
    case kSimFailure: return "SIM failure";
    case kSimBusy: return "SIM busy";
    case kIncorrectPassword: return "incorrect password";
    case kSimPin2Required: return "SIM PIN2 required";
    case kSimPuk2Required: return "SIM PUK2 required";
    case kMemoryFull: return "memory full";
    case kInvalidIndex: return "invalid index";
    case kNotFound: return "not found";
    case kTextTooLong: return "text string too long";
    case kInvalidTextCharacters: return "invalid characters in text string";
    case kDialStringTooLong: return "dial string too long";
    case kInvalidDialCharacters: return "invalid characters in dial string";
    case kNoNetworkService: return "no network service";
    case kNetworkTimeout: return "network timeout";
    case kEmergencyCallsOnly: return "network not allowed - emergency calls only";
    case kIncorrectParameters: return "Incorrect parameters";
    case kGprsServicesNotAllowed: return "GPRS services not allowed";
    case kUnspecifiedGprsError: return "unspecified GPRS error";
    case kInvalidMobileClass: return "invalid mobile class";
    default: return "unknown";
  }
}

}  // namespace hdk::sim::cme
