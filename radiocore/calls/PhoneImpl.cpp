#include "PhoneImpl.h"

#include "AtCommandsCLCC.h"
#include "AtCommandsLCC.h"
#include "CallCodes.h"
#include "CallControlGuard.h"
#include "CallHistoryImpl.h"
#include "CallLinks.h"
#include "CallListRefresh.h"
#include "CallTable.h"
#include "CallerLookupJob.h"
#include "Command.h"
#include "ContactNumber.h"
#include "PendingDial.h"
#include "Phone.h"
#include "MainPreferencesImpl.h"
#include "RingPlayer.h"
#include "SoundThread.h"
#include "LocalTime.h"
#include "TimerThread.h"
#include "win32/kernel.h"

namespace {

constexpr uint32_t kCallTimerMs = 920;
// The final report of a dial is read within a poll of the port (100 ms) of
// its coming; a loaded handheld may take longer.
constexpr uint32_t kFinalReportMs = 500;
// The timer thread fires a request up to its granularity early; a tick set
// this far past a second's change lands after it all the same.
constexpr uint32_t kPastTheSecondMs = TimerThread::kGranularityMs + 50;
constexpr uint64_t kTicksPerMs = 10'000;
// The reports of a caller who hung up reach the handheld within this of the
// list that no longer held the call; the caller's next call rings later.
constexpr uint32_t kLateRingMs = 2000;

const WCHAR kNumberRestricted[] = u"Number presentation restricted";
const WCHAR kNumberNotAvailable[] = u"Number not available";
const WCHAR kNumberWithheld[] = u"Withheld number";

// Decimal digits after an optional leading '+'; the empty text counts too.
bool isPlainNumber(const WCHAR* text) {
  if (text == nullptr) return true;
  if (*text == u'+') ++text;
  for (; *text != 0; ++text) {
    if (*text < u'0' || *text > u'9') return false;
  }
  return true;
}

bool contains(const WCHAR* text, const WCHAR* part) {
  for (const WCHAR* start = text; *start != 0; ++start) {
    const WCHAR* a = start;
    const WCHAR* b = part;
    while (*a != 0 && *b != 0 && *a == *b) {
      ++a;
      ++b;
    }
    if (*b == 0) return true;
  }
  return false;
}

int presentationOf(const WCHAR* text) {
  if (contains(text, kNumberRestricted)) return GSM::Call::cNumberRestricted;
  if (contains(text, kNumberNotAvailable)) return GSM::Call::cNumberNotAvailable;
  if (contains(text, kNumberWithheld)) return GSM::Call::cNumberWithheld;
  return GSM::Call::cNumberGiven;
}

}  // namespace

PhoneImpl& PhoneImpl::instance() {
  static PhoneImpl phone;
  return phone;
}

PhoneImpl::PhoneImpl() = default;

PhoneImpl::~PhoneImpl() {
  // At unload the driver is gone: the vibrator is left as it is.
  if (ringPlayer_) ringPlayer_->silence();
  ringPlayer_.reset();
  if (!timer_.isIdle()) timer_.stop();
  if (!unlistedCheck_.isIdle()) unlistedCheck_.stop();
}

void PhoneImpl::reset() {
  ringPlayer_.reset();
  if (!timer_.isIdle()) timer_.stop();
  if (!unlistedCheck_.isIdle()) unlistedCheck_.stop();
  muted_ = false;
  keyboardLocked_ = false;
  multiCallPoll_ = false;
  noCarrier_ = false;
  busyBeforeDial_ = false;
  for (bool& saved : savedIndexes_) saved = false;
  callerGone_ = false;
  goneCaller_.clear();
}

GSM::Result PhoneImpl::dial(GSM::Contact* contact) {
  GSM::Result result(CallCodes::kCannotMakeCall);
  if (contact == nullptr) return result(CallCodes::kNullParameter, GSM::Result::cStringId);
  return PendingDial::instance().dial(false, contact);
}

void PhoneImpl::signalCurrentCallsChanged() {
  SoundThread::setRinging(CallTable::global().countInState(CallEntry::cIncoming) != 0);
  CallLinks::get().setCallInProgress(CallTable::global().count() != 0);
  GSM::Phone::handlerList().forEach([](GSM::Phone& handler) { handler.eventCurrentCallsChanged(); });
}

void PhoneImpl::signalConference() {
  GSM::Phone::handlerList().forEach([](GSM::Phone& handler) { handler.eventConference(); });
}

void PhoneImpl::signalCallHistoryChanged() {
  GSM::Phone::handlerList().forEach([](GSM::Phone& handler) { handler.eventCallHistoryChanged(); });
}

void PhoneImpl::signalFailure(const GSM::Result& failure) {
  GSM::Phone::handlerList().forEach([&failure](GSM::Phone& handler) {
    GSM::Result copy(failure);
    handler.eventFailure(copy);
  });
}

void PhoneImpl::signalLookupFinished(GSM::Call::Id id) {
  GSM::Phone::handlerList().forEach([id](GSM::Phone& handler) { handler.eventPhoneBookLookupFinished(id); });
}

void PhoneImpl::speakerVolumeChanged(int volume) {
  if (MainPreferencesImpl* preferences = MainPreferencesImpl::get()) preferences->setSpeakerVolume(volume);
  GSM::Phone::handlerList().forEach([](GSM::Phone& handler) { handler.eventSpeakerVolumeChanged(); });
}

void PhoneImpl::muteChanged(bool on) {
  muted_ = on;
  GSM::Phone::handlerList().forEach([](GSM::Phone& handler) { handler.eventMuteChanged(); });
}

void PhoneImpl::callConnected(int index) {
  CallTable& table = CallTable::global();
  if (index != 0) {
    stopRinging();
  } else {
    index = table.findByState(CallEntry::cDialling);
    if (index == 0) index = table.findByState(CallEntry::cAlerting);
    if (index == 0) return;
  }
  connectEntry(index);
}

void PhoneImpl::connectEntry(int index) {
  timer_.start(kCallTimerMs + kPastTheSecondMs);
  CallTable& table = CallTable::global();
  table.setState(index, CallEntry::cActive);
  for (int i = 1; i <= CallTable::kPlaces; ++i) {
    // Index 8 (two calls dialling at once) connects each of them.
    if (index != CallTable::kAllCalls && i != index) continue;
    CallEntry* entry = table.entry(i);
    if (entry == nullptr || entry->call == nullptr || entry->state != CallEntry::cActive) continue;
    entry->call->markConnected();
    entry->call->setState(GSM::Call::cActive);
  }
  signalCurrentCallsChanged();
}

void PhoneImpl::callBusy() {
  CallTable& table = CallTable::global();
  int index = table.findByState(CallEntry::cDialling);
  if (index == 0) index = table.findByState(CallEntry::cAlerting);
  if (index == 0) busyBeforeDial_ = true;
  if (index == 0 || index == CallTable::kAllCalls) return;
  GSM::Phone::handlerList().forEach([index](GSM::Phone& handler) { handler.eventBusy(index); });
  endCall(table.getCall(index), index, false, true);
}

void PhoneImpl::callEnded() {
  noCarrier_ = true;
  CallTable& table = CallTable::global();
  int picked = 0;
  for (int index = 1; index <= CallTable::kPlaces; ++index) {
    const CallEntry* entry = table.entry(index);
    if (entry != nullptr && entry->state == CallEntry::cIncoming) picked = index;
  }
  if (picked == 0) {
    // With several calls and none ringing the report does not say which one
    // ended: guessing would drop a call the modem still holds, so the modem's
    // list decides, and ends only the calls it no longer lists.
    if (table.count() > 1) {
      Command::submit(new AtCommands::CLCC(true));
      return;
    }
    for (int index = 1; index <= CallTable::kPlaces; ++index) {
      if (table.contains(index)) picked = index;
    }
  }
  if (picked == 0) return;
  endCall(table.getCall(picked), picked, false, true);
}

void PhoneImpl::callStatusIndication(bool answered) {
  CallTable& table = CallTable::global();
  int ringing = table.findByState(CallEntry::cIncoming);
  if (ringing == 0) ringing = table.findByState(CallEntry::cWaiting);
  if (ringing == 0 || ringing == CallTable::kAllCalls) {
    Command::submit(new AtCommands::CLCC());
    return;
  }
  if (answered) {
    callConnected(ringing);
    return;
  }
  markCallControlOperation();
  endCall(table.getCall(ringing), ringing, true, false);
  signalCurrentCallsChanged();
}

bool PhoneImpl::endUnlisted(int index, bool userEnded, bool afterFinalReport) {
  CallEntry* entry = CallTable::global().entry(index);
  if (entry == nullptr) return false;
  const bool unconnected = !entry->mobileTerminated &&
                           (entry->state == CallEntry::cDialling || entry->state == CallEntry::cAlerting);
  // Without a timer to look again, the call ends now, as it always did.
  if (unconnected && !userEnded && !afterFinalReport && !entry->unlisted && unlistedCheck_.start(kFinalReportMs)) {
    entry->unlisted = true;
    return false;
  }
  const bool ringing = entry->mobileTerminated &&
                       (entry->state == CallEntry::cIncoming || entry->state == CallEntry::cWaiting);
  if (ringing && !userEnded && entry->call != nullptr) {
    // The list and the unsolicited reports come on different channels: the
    // caller's last RING and "+CLIP:" may be read after this list.
    const WCHAR* number = defaultNumberOf(*entry->call->getContact());
    goneCaller_ = number != nullptr ? number : u"";
    goneCallerTick_ = GetTickCount();
    callerGone_ = true;
  }
  endCall(entry->call, index, userEnded, false);
  return true;
}

bool PhoneImpl::isLateRingOfGoneCaller(const WCHAR* number) const {
  // Tick counts wrap; the unsigned difference is taken modulo 2^32.
  return callerGone_ && GetTickCount() - goneCallerTick_ <= kLateRingMs && goneCaller_ == number;
}

void PhoneImpl::ListCheck::call() { submitCallListRefresh(); }

void PhoneImpl::endCall(CallImpl* call, int index, bool userEnded, bool signal) {
  if (call == nullptr) {
    // An entry without a call object (a list line without a number) still
    // leaves the table.
    if (index != 0 && CallTable::global().contains(index)) {
      CallTable::global().remove(index, true);
      if (signal) signalCurrentCallsChanged();
    }
    return;
  }
  CallTable& table = CallTable::global();
  if (index == 0) index = table.findByCall(call);
  stopRinging();
  table.remove(index, false);
  if (table.count() == 1) {
    const int waiting = table.findByState(CallEntry::cWaiting);
    if (waiting != 0 && waiting != CallTable::kAllCalls) {
      table.setState(waiting, CallEntry::cIncoming);
      if (CallImpl* waitingCall = table.getCall(waiting)) waitingCall->setState(GSM::Call::cIncoming);
    }
  }
  const GSM::Call::State state = call->getStoredState();
  const bool missed = (state == GSM::Call::cIncoming || state == GSM::Call::cWaiting) && !userEnded;
  CallHistoryImpl::instance().add(call, missed, true);
  if (signal) signalCurrentCallsChanged();
}

void PhoneImpl::saveCallIndexes() {
  for (int index = 1; index <= CallTable::kPlaces; ++index) savedIndexes_[index - 1] = CallTable::global().contains(index);
}

// The call time is shown in whole seconds. A fixed period drifts against
// them, so that a second would now be shown twice, now passed over: each tick
// follows the clock instead, and the views hear of it only when a shown
// second changed.
uint32_t PhoneImpl::nextTickMs() const {
  CallTable& table = CallTable::global();
  uint64_t first = 0;
  for (int index = 1; index <= CallTable::kPlaces; ++index) {
    const CallImpl* call = table.getCall(index);
    if (call == nullptr || !call->isConnected()) continue;
    if (first == 0 || call->connectTime() < first) first = call->connectTime();
  }
  const uint64_t now = localTimeNow();
  if (first == 0 || now < first) return kCallTimerMs;
  const auto intoSecond = static_cast<uint32_t>((now - first) / kTicksPerMs % 1000);
  return 1000 - intoSecond + kPastTheSecondMs;
}

void PhoneImpl::onTimer() {
  CallTable& table = CallTable::global();
  bool timed = false;
  bool changed = false;
  for (int index = 1; index <= CallTable::kPlaces; ++index) {
    CallImpl* call = table.getCall(index);
    if (call == nullptr) continue;
    const int shown = call->getDuration();
    if (!call->updateDuration()) continue;
    timed = true;
    changed = changed || call->getDuration() != shown;
  }
  if (changed) signalCurrentCallsChanged();
  if (timed) timer_.start(nextTickMs());
  const int calls = table.count();
  if (calls < 2) {
    multiCallPoll_ = false;
    return;
  }
  if (!multiCallPoll_) {
    multiCallPoll_ = true;
    saveCallIndexes();
  }
  Command::submit(new AtCommands::LCC());
}

void PhoneImpl::stopRinging() { ringPlayer_.reset(); }

void PhoneImpl::ringIndication(const WCHAR* number, int kind, bool quiet) {
  const WCHAR* shown = number != nullptr ? number : u"";
  int presentation = GSM::Call::cNumberGiven;
  if (!isPlainNumber(shown)) {
    presentation = presentationOf(shown);
    shown = u"";
  }
  if (kind == 2) {
    createIncomingCall(shown, kind, quiet, presentation);
    signalCurrentCallsChanged();
    return;
  }
  if (!ringPlayer_) {
    if (CallTable::global().count() != 0 || isLateRingOfGoneCaller(shown)) return;
    ringPlayer_ = std::make_unique<RingPlayer>();
    const GSM::Call::Id id = createIncomingCall(shown, kind, quiet, presentation);
    if (!quiet) CallLinks::get().openCallNotification(id.value());
    signalCurrentCallsChanged();
  }
  if (ringPlayer_ && ringPlayer_->ring()) {
    const int count = ringPlayer_->getRingCount();
    GSM::Phone::handlerList().forEach([count](GSM::Phone& handler) { handler.eventRingIndication(count); });
  }
}

GSM::Call::Id PhoneImpl::createIncomingCall(const WCHAR* number, int kind, bool quiet, int presentation) {
  auto* call = new CallImpl(ContactImpl(number), kind == 2 ? GSM::Call::cWaiting : GSM::Call::cIncoming,
                            quiet ? 1 : 0);
  call->setPresentation(presentation);
  // The identifier is taken before the table may refuse (and delete) the call.
  const GSM::Call::Id id(call->id());
  CallTable& table = CallTable::global();
  CallEntry entry;
  entry.state = table.count() != 0 ? CallEntry::cWaiting : CallEntry::cIncoming;
  entry.mode = 1;
  entry.mobileTerminated = true;
  entry.call = call;
  if (!table.add(entry).isOk()) return id;  // the entry deletes the call
  if (number != nullptr && number[0] != 0) submitLookupJob(new CallerLookupJob(id.value(), number));
  return id;
}
