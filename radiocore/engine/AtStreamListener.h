// Where the AT stream reports what it meets: device statuses for the device
// object, and unsolicited result codes for their dispatcher.
#pragma once

#include "Result.h"

class AtStream;

class AtStreamListener {
 public:
  virtual ~AtStreamListener() = default;

  // A device status code, or 0 with the failure that closed the channel.
  virtual void postDeviceStatus(int status, const GSM::Result& failure) = 0;
  // An unsolicited result code met while waiting for an answer; the
  // dispatcher reads the rest of its line from the stream.
  virtual void dispatchUnsolicited(AtStream& stream, int keywordIndex) = 0;

  // The library's own listener: posts a DeviceStatusEvent and calls
  // dispatchUnsolicited.
  static AtStreamListener& library();
};
