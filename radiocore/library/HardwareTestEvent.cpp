/*
 * Carries one hardware test step to the callback forwarder when dispatched. Without a forwarder
 * the step is dropped, and the event deletes itself either way.
 */
#include "HardwareTestEvent.h"

#include "CallbackForwarder.h"

HardwareTestEvent::HardwareTestEvent(int step, const WCHAR* errorText, int32_t first, int32_t second, int32_t third)
    : step_(step), errorText_(errorText), values_{first, second, third} {}

void HardwareTestEvent::dispatch() {
  if (CallbackForwarder* forwarder = CallbackForwarder::get()) {
    forwarder->sendHardwareTestStep(step_, errorText_.getText(), values_);
  }
  delete this;
}
