// The phone: static operations for the Voice module's phone window, and the
// base class of every object that wants call events. An object of a derived
// class receives the events from construction to destruction (a copy does
// not), on the user-interface thread.
#pragma once

#include "Call.h"
#include "EventHandlerList.h"
#include "Result.h"

namespace GSM {

class CallHistory;
class MissedCalls;

class Phone : public RegisteredHandler<Phone> {
 public:
  Phone() = default;
  Phone(const Phone& other) = default;
  Phone& operator=(const Phone& other) = default;
  virtual ~Phone() = default;

  virtual void eventCurrentCallsChanged() {}
  virtual void eventConference() {}
  virtual void eventBusy(int) {}
  virtual void eventCallHistoryChanged() {}
  virtual void eventRingIndication(int) {}
  virtual void eventSpeakerVolumeChanged() {}
  virtual void eventMicrophoneGainChanged() {}
  virtual void eventMuteChanged() {}
  virtual void eventFailure(Result&) {}
  virtual void eventPhoneBookLookupFinished(Call::Id) {}

  static Result makeCall(const WCHAR* number);
  static Result makeCall(Contact* contact);
  static Result makeCall(Call* call);
  static Result makeEmergencyCall();
  static CallHistory* getCallHistory();
  static MissedCalls* getMissedCalls();
  static int getSpeakerVolume();
  static int getMaxSpeakerVolume() { return 100; }
  static Result setSpeakerVolume(int volume);
  static bool isMuted();
  static Result setMute(bool on);
  static bool isKeyboardLocked();
  static void setKeyboardLocked(bool locked);
  static Result activate(int index);
  static Result disconnect(int index);
  static Result hold(int index);
  static Result conference();
  static Call* getCall(Call::Id id);
  static Call* getCallByIndex(int index);
  static Result dtmf(unsigned short tone);
  static Call::State getState(int index);
  static bool isInConference(int index);
  static bool isOngoing(int command);
  static Result vibrate(int a, int b);
  static bool fixedDialling();
  static void stopPendingDialling();

  static EventHandlerList<Phone>& handlerList();
};

}  // namespace GSM
