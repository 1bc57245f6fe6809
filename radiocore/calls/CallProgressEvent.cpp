#include "CallProgressEvent.h"

#include "PhoneImpl.h"

CallProgressEvent::CallProgressEvent(int code) : code_(code) {}

void CallProgressEvent::dispatch() {
  PhoneImpl* phone = PhoneImpl::get();
  if (phone != nullptr) {
    switch (code_) {
      case kConnected: phone->callConnected(); break;
      case kEnded: phone->callEnded(); break;
      case kBusy: phone->callBusy(); break;
      case kStatusConnected: phone->callStatusIndication(true); break;
      case kStatusNotConnected: phone->callStatusIndication(false); break;
      default: break;
    }
  }
  delete this;
}
