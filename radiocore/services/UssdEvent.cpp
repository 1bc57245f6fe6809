#include "UssdEvent.h"

#include "SupplementaryServicesImpl.h"

UssdEvent::UssdEvent(int mode, const WCHAR* text) : mode_(mode), text_(text) {}

void UssdEvent::dispatch() {
  SupplementaryServicesImpl* services = SupplementaryServicesImpl::get();
  // Modes 0 to 5 are the ones the standard defines; others mean nothing here.
  if (services != nullptr && mode_ >= 0 && mode_ <= 5) {
    services->setNetworkString(text_.getText());
    if (mode_ == 1) {
      services->setUssdStatus(kFurtherActionRequired);
    } else {
      // Mode 0 is no idle reason; 2 to 5 give reasons 1 to 4.
      services->setIdleReason(mode_ == 0 ? 0 : mode_ - 1);
      services->setUssdStatus(0);
    }
  }
  delete this;
}
