// The library's own links.
//
// Seam: the device implementation, the start-up commands and the module
// loader are not in the library yet. Until they are, the device is out of
// order and not registered, keeps no PIN, and no start-up command or module
// can be reached; the status and failure reports go to the device object's
// stand-in. The device implementation replaces this file.
#include "DeviceImpl.h"
#include "ResultCodes.h"
#include "ServiceLinks.h"

namespace {

class LibraryServiceLinks : public ServiceLinks {
 public:
  int getStatus() override { return 0; }
  int getGsmRegistration() override { return 0; }
  const WCHAR* getInformation(int) override { return nullptr; }
  void setStatus(int status) override {
    if (DeviceImpl* device = DeviceImpl::get()) device->setStatus(status);
  }
  void failDevice(const GSM::Result& failure) override {
    if (DeviceImpl* device = DeviceImpl::get()) device->failDevice(failure);
  }
  void signalFailure(const GSM::Result&) override {}
  bool isPinReentry() override { return false; }
  void setPinReentry(bool) override {}
  const WCHAR* getCachedPin() override { return nullptr; }
  void setCachedPin(const WCHAR*) override {}
  void onBandModeResult(int, const GSM::Result&) override {}
  void onGprsClassResult(int, const GSM::Result&) override {}
  void onSmsServiceResult(int, const GSM::Result&) override {}
  GSM::Result submitInformation(int) override { return notAvailable(); }
  GSM::Result submitSignalAndOperator(bool) override { return notAvailable(); }
  bool isServiceAvailable(int) override { return false; }
  void executeService(int) override {}
  void openOperatorSelection() override {}

 private:
  static GSM::Result notAvailable() {
    return GSM::Result(ResultCodes::kCannotExecuteFunction, ResultCodes::kModuleNotAvailable, GSM::Result::cStringId);
  }
};

}  // namespace

ServiceLinks& libraryServiceLinks() {
  static LibraryServiceLinks links;
  return links;
}
