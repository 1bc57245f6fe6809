// The library's own links: the device takes the call-in-progress report, the
// module loader opens the Voice module's incoming-call window, and the
// registration state, the device status and the services come through the
// network services' links.
#include "CallLinks.h"

#include "DeviceImpl.h"
#include "ModuleNotifications.h"
#include "ServiceLinks.h"

namespace {

class LibraryCallLinks : public CallLinks {
 public:
  int getGsmRegistration() override { return ServiceLinks::get().getGsmRegistration(); }
  int getDeviceStatus() override { return ServiceLinks::get().getStatus(); }
  void setCallInProgress(bool inProgress) override {
    if (DeviceImpl* device = DeviceImpl::get()) device->setCallInProgress(inProgress);
  }
  bool isServiceAvailable(int service) override { return ServiceLinks::get().isServiceAvailable(service); }
  void executeService(int service) override { ServiceLinks::get().executeService(service); }
  // The window is the module's business: a module that cannot be loaded
  // leaves the call ringing without it.
  void openCallNotification(uint32_t callId) override { invokeOpenCallNotification(static_cast<int32_t>(callId)); }
};

CallLinks* installed = nullptr;

}  // namespace

CallLinks& CallLinks::get() {
  static LibraryCallLinks library;
  return installed != nullptr ? *installed : library;
}

void CallLinks::install(CallLinks* links) { installed = links; }
