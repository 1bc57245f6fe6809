/*
 * Connects the unsolicited dispatcher's actions to the library's real services. Most methods pass
 * straight on to a posted event, a submitted command or a query; two first check that the driver
 * or the broadcast folder exists.
 */
#include "UnsolicitedActions.h"

#include "CallControlGuard.h"
#include "CbFolderImpl.h"
#include "DeviceStatus.h"
#include "Driver.h"
#include "Event.h"
#include "OperatorModeQuery.h"
#include "SmsImpl.h"
#include "ToolkitResponse.h"

namespace {

class LibraryActions : public UnsolicitedActions {
 public:
  void post(Event* event) override { Event::post(event); }
  // The :: reaches the free function of the same name instead of calling this method again.
  int getDeviceStatus() override { return ::getDeviceStatus(); }
  bool isCallControlGuardActive() override { return ::isCallControlGuardActive(); }
  void queryOperatorMode() override { submitOperatorModeQuery(); }
  // Read, stored in a box, announced, then deleted from the SIM.
  void readMessage(int index) override { SmsImpl::startRead(index, true, false); }
  void respondToToolkit(int type, int result) override { submitToolkitResponse(type, result); }
  GSM::Result queryJacketReplaced(bool& replaced) override {
    // Set first, so the caller reads a defined value even when there is no driver to ask.
    replaced = false;
    Driver* driver = Driver::get();
    if (driver == nullptr) return GSM::Result(0, ERROR_INVALID_HANDLE, GSM::Result::cSystemError);
    return driver->getStream().getChannel().queryDeviceId(replaced);
  }
  bool storeBroadcastPage(int serialNumber, int channel, int codingScheme, int page, int pages,
                          const WCHAR* text) override {
    CbFolderImpl* folder = CbFolderImpl::get();
    // False covers both a missing folder and a page that the folder did not store.
    return folder != nullptr && folder->addPage(serialNumber, channel, codingScheme, page, pages, text);
  }
};

}  // namespace

UnsolicitedActions& UnsolicitedActions::library() {
  static LibraryActions actions;
  return actions;
}
