// The multiplexer driver's PIN gate on its dial-up port: the named event
// "EV_AUTH_SUCCESS" that the driver creates when it loads. The driver asks
// for it anew at every open (it resets the event, signals "EV_COM_PORT_OPEN"
// and waits for the event), so holding the gate open means answering each of
// those asks with the event.
#pragma once

#include "win32/types.h"

inline constexpr WCHAR kPinGateEvent[] = u"EV_AUTH_SUCCESS";
inline constexpr WCHAR kPinGateAskEvent[] = u"EV_COM_PORT_OPEN";

// Sets (open) or resets (closed) the event when the driver made it; succeeds
// also when there is no driver. False with the error when the event cannot be
// created.
bool SetPinGate(bool open);
// Whether the event existed (the driver is loaded); false with the error when
// it cannot be created.
bool IsPinDriverPresent(bool* present);

// The gate held open while it lives: the event set, and every ask of the
// driver answered with it; closed again at the end. Nothing without a driver.
class CPinGateOpen {
 public:
  CPinGateOpen();
  ~CPinGateOpen();
  CPinGateOpen(const CPinGateOpen&) = delete;
  CPinGateOpen& operator=(const CPinGateOpen&) = delete;

 private:
  static DWORD Answer(LPVOID self);

  HANDLE success_ = nullptr;
  HANDLE ask_ = nullptr;
  HANDLE stop_ = nullptr;
  HANDLE thread_ = nullptr;
};
