#include "GsmDisplayServices.h"

#include "CallHistory.h"
#include "CallShared.h"
#include "Device.h"
#include "Io.h"
#include "Phone.h"
#include "PhoneBook.h"
#include "SupplementaryServices.h"
#include "VoiceApp.h"
#include "win32/sound.h"

namespace {

class CGsmDisplayServices : public CDisplayServices {
 public:
  CString Text(UINT id) override { return LoadText(id); }
  bool Execute(LPCWSTR text, bool allowNetwork) override {
    return GSM::SupplementaryServices::execute(text, allowNetwork);
  }
  bool Dial(LPCWSTR number) override {
    if (DialGuard().IsPending()) return false;
    GSM::Result result = GSM::Phone::makeCall(number);
    if (!result.isOk()) {
      GSM::Io::showErrorMessage(result);
      return false;
    }
    DialGuard().Set(result.command());
    return true;
  }
  CString RedialNumber() override { return ModuleRedialNumber(); }
  void SetRedialNumber(LPCWSTR number) override { ::SetRedialNumber(number); }
  CString LookupName(LPCWSTR number) override { return GetContactDisplayText(GSM::PhoneBook::lookup(number)); }
  int GsmNetStatus() override { return GSM::device.getNetStatus(GSM::Device::cGsm); }
  void Beep() override { MessageBeep(0); }
  int HistorySize() override {
    GSM::CallHistory* history = GSM::Phone::getCallHistory();
    return history ? history->size() : 0;
  }
  bool HistoryEntry(int position, CString& number, CString& name) override {
    GSM::CallHistory* history = GSM::Phone::getCallHistory();
    GSM::Call* call = history ? history->get(position) : nullptr;
    if (!call) return false;
    number = ContactNumber(call->getContact());
    name = GetContactDisplayText(call->getContact());
    return true;
  }
  bool CallExists(int index) override { return GSM::Phone::getCallByIndex(index) != nullptr; }
  int CallState(int index) override {
    GSM::Call* call = GSM::Phone::getCallByIndex(index);
    return call ? call->getState() : GSM::Call::cNoCall;
  }
  int CallDuration(int index) override {
    GSM::Call* call = GSM::Phone::getCallByIndex(index);
    return call ? call->getDuration() : 0;
  }
  CString CallName(int index) override {
    GSM::Call* call = GSM::Phone::getCallByIndex(index);
    if (!call) return CString();
    LPCWSTR text = call->getContact()->getName(4, 2, true, nullptr);
    return CString(text ? text : u"");
  }
  CString CallNumber(int index) override {
    GSM::Call* call = GSM::Phone::getCallByIndex(index);
    return call ? ContactNumber(call->getContact()) : CString();
  }
  bool CallContactHasName(int index) override {
    GSM::Call* call = GSM::Phone::getCallByIndex(index);
    return call && !ContactName(call->getContact(), 0).IsEmpty();
  }
  CString CallerIdText(int index) override { return GetCallerIdText(GSM::Phone::getCallByIndex(index)); }
  CString DisplayName(LPCWSTR number) override { return GetDisplayName(number); }
  void Answer(int index) override {
    if (AnswerGuard().IsPending()) return;
    GSM::Result result = GSM::Phone::activate(index);
    if (result.isOk()) {
      AnswerGuard().Set(result.command());
    } else {
      GSM::Io::showErrorMessage(result);
    }
  }
  void Dtmf(WCHAR tone) override { GSM::Phone::dtmf(tone); }
};

}  // namespace

CDisplayServices& ModuleDisplayServices() {
  static CGsmDisplayServices services;
  return services;
}
