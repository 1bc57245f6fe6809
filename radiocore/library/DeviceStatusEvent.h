// A device status for the device object on the user-interface thread: a
// status code, or 0 with the failure that stopped the device.
#pragma once

#include "Event.h"
#include "Result.h"

class DeviceStatusEvent : public Event {
 public:
  DeviceStatusEvent(int status, const GSM::Result& failure) : status_(status), failure_(failure) {}

  void dispatch() override;
  int getStatus() const { return status_; }
  const GSM::Result& getFailure() const { return failure_; }

 private:
  int status_;
  GSM::Result failure_;
};

// Posts the status from any thread.
void postDeviceStatusEvent(int status, const GSM::Result& failure);
