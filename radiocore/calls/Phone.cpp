/*
 * Carries out telephone requests by passing them on. Outgoing calls go through PhoneImpl to
 * PendingDial, while hold, release, mute, volume, tones and vibration become AT commands given to
 * Command::submit(). Questions about calls are answered from the global CallTable, without asking
 * the modem. Handlers in the one list created here on first use receive the events that PhoneImpl
 * signals.
 */
#include "Phone.h"

#include "AtCommandsAudio.h"
#include "AtCommandsCHLD.h"
#include "AtCommandsVibrate.h"
#include "CallCodes.h"
#include "CallHistoryImpl.h"
#include "CallTable.h"
#include "ContactImpl.h"
#include "Driver.h"
#include "MainPreferencesImpl.h"
#include "MissedCallsImpl.h"
#include "PendingDial.h"
#include "PhoneBook.h"
#include "PhoneImpl.h"
#include "Security.h"

namespace GSM {

namespace {

int clampLevel(int level) { return level < 10 ? 10 : level >= 90 ? 90 : level; }

}  // namespace

EventHandlerList<Phone>& Phone::handlerList() {
  static EventHandlerList<Phone> handlers;
  return handlers;
}

Result Phone::makeCall(const WCHAR* number) {
  ContactImpl bare(number);
  Contact* found = PhoneBook::lookup(number);
  // A phone-book entry is preferred over the bare number, so the call carries the contact's
  // details. PendingDial makes its own ContactImpl from whichever is passed.
  return PhoneImpl::instance().dial(found != nullptr ? found : &bare);
}

Result Phone::makeCall(Contact* contact) { return PhoneImpl::instance().dial(contact); }

Result Phone::makeCall(Call* call) {
  if (call == nullptr) return Result(CallCodes::kCannotMakeCall, CallCodes::kNullParameter, Result::cStringId);
  return PhoneImpl::instance().dial(call->getContact());
}

Result Phone::makeEmergencyCall() {
  ContactImpl emergency(u"112");
  return PhoneImpl::instance().dial(&emergency);
}

CallHistory* Phone::getCallHistory() { return &CallHistoryImpl::instance(); }

MissedCalls* Phone::getMissedCalls() { return &MissedCallsImpl::instance(); }

int Phone::getSpeakerVolume() {
  MainPreferencesImpl* preferences = MainPreferencesImpl::get();
  // Without preferences the volume reads as 60.
  return preferences != nullptr ? preferences->getSpeakerVolume() : 60;
}

// Submits the command only. The preference that getSpeakerVolume() reads is written by
// PhoneImpl::speakerVolumeChanged().
Result Phone::setSpeakerVolume(int volume) { return Command::submit(new AtCommands::CLVL(volume)); }

bool Phone::isMuted() { return PhoneImpl::instance().isMuted(); }

// isMuted() does not follow this call directly; its flag is set in PhoneImpl::muteChanged().
Result Phone::setMute(bool on) { return Command::submit(new AtCommands::CMUT(on)); }

bool Phone::isKeyboardLocked() { return PhoneImpl::instance().isKeyboardLocked(); }

void Phone::setKeyboardLocked(bool locked) { PhoneImpl::instance().setKeyboardLocked(locked); }

Result Phone::activate(int index) { return Command::submit(new AtCommands::CHLD(index, AtCommands::CHLD::cActivate)); }

Result Phone::disconnect(int index) {
  return Command::submit(new AtCommands::CHLD(index, AtCommands::CHLD::cRelease));
}

Result Phone::hold(int index) {
  const CallTable& table = CallTable::global();
  // kAllCalls names no single entry, so it skips the lookup and goes out as it is.
  if (index != CallTable::kAllCalls) {
    const CallEntry* entry = nullptr;
    Result found = table.getEntry(index, entry);
    if (!found.isOk()) return Result(CallCodes::kCannotHoldCall, found);
    // Calls that share a state are held together: with calls 1 and 2 both active, hold(1) is sent
    // for all calls.
    if (table.countInState(entry->state) > 1) index = CallTable::kAllCalls;
  }
  return Command::submit(new AtCommands::CHLD(index, AtCommands::CHLD::cHold));
}

Result Phone::conference() {
  return Command::submit(new AtCommands::CHLD(CallTable::kAllCalls, AtCommands::CHLD::cConference));
}

Call* Phone::getCall(Call::Id id) {
  const CallTable& table = CallTable::global();
  return table.getCall(table.findById(id.value()));
}

Call* Phone::getCallByIndex(int index) { return CallTable::global().getCall(index); }

Result Phone::dtmf(unsigned short tone) {
  // Tones need an active call; with only held or dialling calls the request is refused and nothing
  // is submitted.
  if (CallTable::global().countInState(CallEntry::cActive) == 0) {
    return Result(CallCodes::kCannotGenerateDtmf, CallCodes::kOperationNotAllowed, Result::cStringId);
  }
  return Command::submit(new AtCommands::VTS(static_cast<WCHAR>(tone)));
}

Call::State Phone::getState(int index) {
  const CallEntry* entry = CallTable::global().entry(index);
  return entry != nullptr ? callStateOf(entry->state) : Call::cNoCall;
}

bool Phone::isInConference(int index) {
  const CallTable& table = CallTable::global();
  const CallEntry* entry = table.entry(index);
  if (entry == nullptr) return false;
  // An active call counts as in conference if the table is marked multiparty or holds at least two
  // active calls. A held call needs a second held one, whatever the mark says, and other states
  // never count.
  if (entry->state == CallEntry::cActive) {
    return table.isMultiparty() || table.countInState(CallEntry::cActive) >= 2;
  }
  if (entry->state == CallEntry::cHeld) return table.countInState(CallEntry::cHeld) >= 2;
  return false;
}

bool Phone::isOngoing(int command) {
  Driver* driver = Driver::get();
  return driver != nullptr && driver->isQueued(command);
}

Result Phone::vibrate(int a, int b) {
  // Clamping to 10 through 90 keeps each level at two decimal digits, so both fit in one negative
  // number: a = 5 and b = 95 give -(100 * 90 + 10) = -9010.
  return Command::submit(new AtCommands::Vibrate(-(100 * clampLevel(b) + clampLevel(a)), false));
}

bool Phone::fixedDialling() {
  // Reads as off when there is no security object.
  return security != nullptr && security->getStatus(Security::cFixedDialling) == Security::cEnabled;
}

// Drops the deferred request and its contact; a dial already submitted is not recalled.
void Phone::stopPendingDialling() { PendingDial::instance().clear(); }

}  // namespace GSM
