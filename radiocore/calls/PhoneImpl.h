// The one object behind GSM::Phone: the handler list, the mute and keyboard
// flags, the call timer, and the call-progress operations that turn the
// modem's reports into changes of the call table. User-interface thread.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "Call.h"
#include "Procedure.h"
#include "Result.h"
#include "TimerRequest.h"

class CallImpl;
class RingPlayer;

class PhoneImpl : private Procedure {
 public:
  static PhoneImpl& instance();
  // For the engine's events; never null.
  static PhoneImpl* get() { return &instance(); }

  PhoneImpl(const PhoneImpl&) = delete;
  PhoneImpl& operator=(const PhoneImpl&) = delete;

  GSM::Result dial(GSM::Contact* contact);

  // Signals to every GSM::Phone handler.
  void signalCurrentCallsChanged();
  void signalConference();
  void signalCallHistoryChanged();
  void signalFailure(const GSM::Result& failure);
  void signalLookupFinished(GSM::Call::Id id);
  void speakerVolumeChanged(int volume);
  void muteChanged(bool on);

  // Call progress reported by the modem.
  void callConnected() { callConnected(0); }
  // Index 0: the only dialling, else the only alerting call.
  void callConnected(int index);
  // Steps of a connection without touching the ring player.
  void connectEntry(int index);
  void callEnded();
  void callBusy();
  void callStatusIndication(bool answered);
  void ringIndication(const WCHAR* number, int kind, bool quiet);
  GSM::Call::Id createIncomingCall(const WCHAR* number, int kind, bool quiet, int presentation);
  // Takes the call out of the table into the history.
  void endCall(CallImpl* call, int index, bool userEnded, bool signal);
  // A call the modem's list no longer holds. One dialled and not yet
  // connected ends on its final report ("BUSY", "NO CARRIER"), which comes on
  // the other channel and can be read after the list: it stays until a check
  // of the list shortly after, so that the report still finds it. True when
  // the call ended now. After its final report it ends at once.
  bool endUnlisted(int index, bool userEnded, bool afterFinalReport);

  bool isMuted() const { return muted_; }
  bool isKeyboardLocked() const { return keyboardLocked_; }
  void setKeyboardLocked(bool locked) { keyboardLocked_ = locked; }
  bool takeNoCarrier() { return noCarrier_.exchange(false); }
  void clearNoCarrier() { noCarrier_ = false; }
  // A "BUSY" dispatched before the dial's own answer found no dialling call:
  // the result and the dial's answer come on different channels, in either
  // order. The dial's completion takes it and ends its call as busy.
  bool takeBusyBeforeDial() { return busyBeforeDial_.exchange(false); }
  void clearBusyBeforeDial() { busyBeforeDial_ = false; }

  // The multi-call poll's snapshot of which indexes the table holds.
  void saveCallIndexes();
  bool savedIndex(int index) const { return savedIndexes_[index - 1]; }
  void setSavedIndex(int index, bool present) { savedIndexes_[index - 1] = present; }
  // What the call timer does when it fires.
  void onTimer();
  // The call timer's next delay: just past the next whole second of the
  // longest connected call.
  uint32_t nextTickMs() const;
  void stopRinging();
  RingPlayer* getRingPlayer() const { return ringPlayer_.get(); }
  // Back to the state at library load, for a fresh start.
  void reset();

 private:
  PhoneImpl();
  ~PhoneImpl();
  void call() override { onTimer(); }

  // Asks the modem for its list of calls when it fires.
  class ListCheck : public Procedure {
   public:
    void call() override;
  };

  bool muted_ = false;
  bool keyboardLocked_ = false;
  TimerRequest timer_{*this};
  ListCheck listCheck_;
  TimerRequest unlistedCheck_{listCheck_};
  bool multiCallPoll_ = false;
  std::atomic<bool> noCarrier_{false};
  std::atomic<bool> busyBeforeDial_{false};
  std::unique_ptr<RingPlayer> ringPlayer_;
  bool savedIndexes_[7] = {};
  // The caller of the last ringing call that the modem's list ended, and
  // when: that call's last ring may still be on its way on the other
  // channel, and is no new call.
  std::u16string goneCaller_;
  uint32_t goneCallerTick_ = 0;
  bool callerGone_ = false;
  bool isLateRingOfGoneCaller(const WCHAR* number) const;
};
