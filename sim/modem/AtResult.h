#pragma once
// Final result of one command: the V.250 result codes and the 27.007 / 27.005
// error results.

#include <string>

namespace hdk::sim {

// 27.007 9.2 +CME ERROR values used by the modem.
namespace cme {
inline constexpr int kPhoneFailure = 0;
inline constexpr int kOperationNotAllowed = 3;
inline constexpr int kOperationNotSupported = 4;
inline constexpr int kPhSimPinRequired = 5;
inline constexpr int kSimNotInserted = 10;
inline constexpr int kSimPinRequired = 11;
inline constexpr int kSimPukRequired = 12;
inline constexpr int kSimFailure = 13;
inline constexpr int kSimBusy = 14;
inline constexpr int kIncorrectPassword = 16;
inline constexpr int kSimPin2Required = 17;
inline constexpr int kSimPuk2Required = 18;
inline constexpr int kMemoryFull = 20;
inline constexpr int kInvalidIndex = 21;
inline constexpr int kNotFound = 22;
inline constexpr int kTextTooLong = 24;
inline constexpr int kInvalidTextCharacters = 25;
inline constexpr int kDialStringTooLong = 26;
inline constexpr int kInvalidDialCharacters = 27;
inline constexpr int kNoNetworkService = 30;
inline constexpr int kNetworkTimeout = 31;
inline constexpr int kEmergencyCallsOnly = 32;
inline constexpr int kIncorrectParameters = 50;
inline constexpr int kUnknown = 100;
inline constexpr int kGprsServicesNotAllowed = 107;
inline constexpr int kUnspecifiedGprsError = 148;
inline constexpr int kInvalidMobileClass = 150;
const char* text(int code);
}  // namespace cme

// 27.005 3.2.5 +CMS ERROR values used by the modem.
namespace cms {
inline constexpr int kMeFailure = 300;
inline constexpr int kOperationNotAllowed = 302;
inline constexpr int kOperationNotSupported = 303;
inline constexpr int kInvalidPduModeParameter = 304;
inline constexpr int kInvalidTextModeParameter = 305;
inline constexpr int kSimNotInserted = 310;
inline constexpr int kSimPinRequired = 311;
inline constexpr int kSimFailure = 313;
inline constexpr int kSimBusy = 314;
inline constexpr int kSimPukRequired = 316;
inline constexpr int kMemoryFailure = 320;
inline constexpr int kInvalidMemoryIndex = 321;
inline constexpr int kMemoryFull = 322;
inline constexpr int kSmscAddressUnknown = 330;
inline constexpr int kNoNetworkService = 331;
inline constexpr int kNetworkTimeout = 332;
inline constexpr int kNoAcknowledgementExpected = 340;
inline constexpr int kUnknownError = 500;
}  // namespace cms

struct AtResult {
  // Numeric forms are the V.250 result code numbers.
  enum class Kind { Ok = 0, Connect = 1, Ring = 2, NoCarrier = 3, Error = 4, NoDialtone = 6, Busy = 7, NoAnswer = 8,
                    CmeError = 100, CmsError = 101, Pending = 102 };
  Kind kind = Kind::Ok;
  int code = 0;          // +CME / +CMS error number
  std::string connectText;  // "CONNECT 9600": the part after CONNECT

  static AtResult ok() { return {}; }
  static AtResult error() { return {Kind::Error, 0, {}}; }
  static AtResult cmeError(int code) { return {Kind::CmeError, code, {}}; }
  static AtResult cmsError(int code) { return {Kind::CmsError, code, {}}; }
  static AtResult pending() { return {Kind::Pending, 0, {}}; }
  static AtResult noCarrier() { return {Kind::NoCarrier, 0, {}}; }
  static AtResult connect(std::string text = {}) { return {Kind::Connect, 0, std::move(text)}; }

  bool isOk() const { return kind == Kind::Ok; }
  bool isPending() const { return kind == Kind::Pending; }
  bool isFailure() const { return kind == Kind::Error || kind == Kind::CmeError || kind == Kind::CmsError; }
};

}  // namespace hdk::sim
