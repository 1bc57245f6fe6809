// The calls into the device object of the library that reach it from this library's threads and its
// receiver window.
//
// Seam: the device object of the library does not exist yet, so get() finds none and nothing is called.
// The device implementation replaces this.
#pragma once

#include "Result.h"

class DeviceImpl {
 public:
  // Null while there is none.
  static DeviceImpl* get();

  void setStatus(int status);
  void failDevice(const GSM::Result& failure);
  void setNetStatus(int network, int status);
  void setJacketBattery(int status, int level);
  void setSignal(int first, int second);
  void onComPortRequest(bool open);
};
