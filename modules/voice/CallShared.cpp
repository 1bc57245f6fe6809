#include "CallShared.h"

#include "Device.h"
#include "Phone.h"
#include "VoiceApp.h"
#include "VoiceIds.h"

namespace {
// Name styles of the contact formatter: 0 no name, 4 given name and surname.
constexpr int kNoName = 0;
constexpr int kFullName = 4;
// Number styles: 0 none, 1 the number, 2 its kind.
constexpr int kNumber = 1;
constexpr int kKind = 2;
}  // namespace

bool IsNetworkReady() {
  const int status = GSM::device.getNetStatus(GSM::Device::cGsm);
  return status == 1 || status == 5;
}

bool HasCallInState(int state) {
  for (int index = 1; index <= 7; ++index) {
    if (GSM::Phone::getState(index) == state) return true;
  }
  return false;
}

bool HasAnyCall() {
  for (int index = 1; index <= 7; ++index) {
    if (GSM::Phone::getState(index) != GSM::Call::cNoCall) return true;
  }
  return false;
}

CString ContactNumber(GSM::Contact* contact) {
  if (!contact) return CString();
  LPCWSTR text = contact->getName(kNoName, kNumber, false, nullptr);
  return CString(text ? text : u"");
}

CString ContactName(GSM::Contact* contact, int numberStyle) {
  if (!contact) return CString();
  LPCWSTR text = contact->getName(kFullName, numberStyle, false, nullptr);
  return CString(text ? text : u"");
}

CString GetContactDisplayText(GSM::Contact* contact) {
  if (!contact) return CString();
  if (!ContactName(contact, 0).IsEmpty()) return ContactName(contact, kKind);
  return ContactNumber(contact);
}

CString GetCallerIdText(GSM::Call* call) {
  const int presentation = call ? call->getPresentation() : 0;
  return LoadText(presentation == 3 || presentation == 4 ? IDS_NUMBER_WITHHELD : IDS_UNKNOWN_CALLER);
}

bool IsDialChar(WCHAR c) { return (c >= u'0' && c <= u'9') || c == u'*' || c == u'#' || c == u'+'; }

uint64_t TimeOf(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

uint64_t TimeOf(GSM::Call* call) {
  FILETIME time{};
  call->getTime(time);
  return TimeOf(time);
}
