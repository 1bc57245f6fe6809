#include "NetStatusEvent.h"

#include "DeviceImpl.h"
#include "OperatorSelectionImpl.h"
#include "PendingDial.h"

namespace {

// A Result without a command means the request had nothing to queue.
bool queuedACommand(const GSM::Result& result) { return result.command() != 0; }

void runFirstDeferredRequest() {
  if (OperatorSelectionImpl* selection = OperatorSelectionImpl::get()) {
    if (queuedACommand(selection->setAutomaticSelection())) return;
    if (queuedACommand(selection->set())) return;
    if (queuedACommand(selection->query())) return;
  }
  if (PendingDial* dial = PendingDial::get()) dial->dial();
}

}  // namespace

void NetStatusEvent::dispatch() {
  if (DeviceImpl* device = DeviceImpl::get()) device->setNetStatus(network_, status_);
  if (network_ == kGsm && status_ != kSearching) runFirstDeferredRequest();
  delete this;
}

void postNetStatusEvent(int network, int status) { Event::post(new NetStatusEvent(network, status)); }
