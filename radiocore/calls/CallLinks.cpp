// The library's own links.
//
// Seam: the device does not yet take the call-in-progress report and the
// module loader has no Voice module entry, so those two reach nothing; the
// registration state, the device status and the services come through the
// network services' links. The device implementation and the module loader
// replace the two bodies.
#include "CallLinks.h"

#include "ServiceLinks.h"

namespace {

class LibraryCallLinks : public CallLinks {
 public:
  int getGsmRegistration() override { return ServiceLinks::get().getGsmRegistration(); }
  int getDeviceStatus() override { return ServiceLinks::get().getStatus(); }
  void setCallInProgress(bool) override {}
  bool isServiceAvailable(int service) override { return ServiceLinks::get().isServiceAvailable(service); }
  void executeService(int service) override { ServiceLinks::get().executeService(service); }
  void openCallNotification(uint32_t) override {}
};

CallLinks* installed = nullptr;

}  // namespace

CallLinks& CallLinks::get() {
  static LibraryCallLinks library;
  return installed != nullptr ? *installed : library;
}

void CallLinks::install(CallLinks* links) { installed = links; }
