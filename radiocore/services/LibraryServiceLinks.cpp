// The library's own links: the device object, its start-up commands and the
// module loader.
#include "AtCommandsCSQ.h"
#include "AtCommandsInformation.h"
#include "DeviceImpl.h"
#include "Library.h"
#include "ModuleNotifications.h"
#include "ServiceLinks.h"

namespace {

class LibraryServiceLinks : public ServiceLinks {
 public:
  int getStatus() override { return device().getStatus(); }
  int getGsmRegistration() override { return device().getNetStatus(GSM::Device::cGsm); }
  const WCHAR* getInformation(int item) override {
    return device().getInformation(static_cast<GSM::Device::Information>(item));
  }
  void setStatus(int status) override { device().setStatus(status); }
  void failDevice(const GSM::Result& failure) override { device().failDevice(failure); }
  void signalFailure(const GSM::Result& failure) override { device().signalFailure(failure); }
  bool isPinReentry() override { return device().isPinReentry(); }
  void setPinReentry(bool on) override { device().setPinReentry(on); }
  const WCHAR* getCachedPin() override { return device().getCachedPin(); }
  void setCachedPin(const WCHAR* pin) override { device().setCachedPin(pin); }
  void onBandModeResult(int mode, const GSM::Result& result) override { device().onBandModeResult(mode, result); }
  void onGprsClassResult(int gprsClass, const GSM::Result& result) override {
    device().onGprsClassResult(gprsClass, result);
  }
  void onSmsServiceResult(int service, const GSM::Result& result) override {
    device().onSmsServiceResult(service, result);
  }
  GSM::Result submitInformation(int item) override {
    GSM::Result result(0);
    result = Command::submit(new AtCommands::Information(item));
    return result;
  }
  GSM::Result submitSignalAndOperator(bool operatorUpdate) override {
    GSM::Result result(0);
    result = Command::submit(new AtCommands::CSQ(operatorUpdate));
    return result;
  }
  bool isServiceAvailable(int service) override { return GSM::isServiceAvailable(static_cast<GSM::ServiceId>(service)); }
  void executeService(int service) override { GSM::executeService(static_cast<GSM::ServiceId>(service)); }
  void openOperatorSelection() override { invokeOpenOperatorSelection(); }

 private:
  static DeviceImpl& device() { return *DeviceImpl::get(); }
};

}  // namespace

ServiceLinks& libraryServiceLinks() {
  static LibraryServiceLinks links;
  return links;
}
