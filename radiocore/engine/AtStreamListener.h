// Where the AT stream and the driver report what they meet: statuses for the
// device object, the wait cursor of a recovery, and unsolicited result codes
// for their dispatcher.
#pragma once

#include "Result.h"

class AtStream;

class AtStreamListener {
 public:
  virtual ~AtStreamListener() = default;

  // A device status code, or 0 with the failure that closed the channel.
  virtual void postDeviceStatus(int status, const GSM::Result& failure) = 0;
  // A network registration status: network 0 GSM, 1 GPRS.
  virtual void postNetStatus(int network, int status) = 0;
  virtual void postWaitCursor(bool show) = 0;
  // An unsolicited result code met while waiting for an answer; the
  // dispatcher reads the rest of its line from the stream.
  virtual void dispatchUnsolicited(AtStream& stream, int keywordIndex) = 0;

  // The library's own listener: posts the events (DeviceStatusEvent,
  // NetStatusEvent, WaitCursorEvent) and calls dispatchUnsolicited.
  static AtStreamListener& library();
};
