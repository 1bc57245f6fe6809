#include "AtCommandsCHLD.h"

#include "CallCodes.h"
#include "CallControl.h"
#include "CallControlGuard.h"
#include "CmdMapTable.h"
#include "PhoneImpl.h"

namespace AtCommands {

CHLD::CHLD(int index, Operation operation)
    : CallRequest(0, cPriorityQueue, cKeepWhenSilent), index_(static_cast<int16_t>(index)), operation_(operation) {
  join();
}

CHLD::~CHLD() { leave(); }

void CHLD::takeTable() {
  const CallTable& global = CallTable::global();
  table_.copyWithoutCalls(global);
  before_.copyWithoutCalls(global);
  // Holding one call of several in the same state holds them all; an earlier
  // request (a conference, say) may have joined the call since it was asked for.
  if (operation_ == cHold && index_ != CallTable::kAllCalls) {
    const CallEntry* entry = global.entry(index_);
    if (entry != nullptr && global.countInState(entry->state) > 1) index_ = CallTable::kAllCalls;
  }
}

void CHLD::execute(AtStream& stream) {
  const CallEntry* entry = table_.entry(index_);
  if (entry == nullptr && index_ != CallTable::kAllCalls) {
    result_(CallCodes::kUnknownId, GSM::Result::cStringId);
    return;
  }
  if (entry != nullptr) entryState_ = entry->state;
  GSM::Result outcome;
  switch (operation_) {
    case cActivate: {
      CallControl control(stream, table_, index_, CmdMapTable::kActivate);
      outcome = GSM::Result(CallCodes::kCannotActivateCall, control.runWithRetry(CallControl::checkCallExists));
      operationCount_ = control.getOperationCount();
      break;
    }
    case cRelease: {
      markCallControlOperation();
      CallControl control(stream, table_, index_, CmdMapTable::kRelease);
      outcome = control.release();
      operationCount_ = control.getOperationCount();
      break;
    }
    case cHold: {
      CallControl control(stream, table_, index_, CmdMapTable::kHold);
      outcome = GSM::Result(CallCodes::kCannotHoldCall, control.runWithRetry(CallControl::checkActiveCall));
      operationCount_ = control.getOperationCount();
      break;
    }
    case cConference: {
      index_ = CallTable::kAllCalls;
      CallControl control(stream, table_, index_, CmdMapTable::kConference);
      outcome = GSM::Result(CallCodes::kCannotMakeConference,
                            control.runWithRetry(CallControl::checkActiveAndHeld));
      operationCount_ = control.getOperationCount();
      break;
    }
  }
  const int32_t sequence = result_.command();
  result_ = outcome;
  result_.setCommand(sequence);
}

void CHLD::keepLaterChanges() {
  const CallTable& global = CallTable::global();
  for (int index = 1; index <= CallTable::kPlaces; ++index) {
    const CallEntry* then = before_.entry(index);
    const CallEntry* now = global.entry(index);
    const bool unchanged = (then == nullptr && now == nullptr) ||
                           (then != nullptr && now != nullptr && then->sameFields(*now));
    if (unchanged) continue;
    // A call that came or changed while the request ran is not the
    // request's doing: the snapshot takes the global table's view of it.
    CallEntry* mine = table_.entry(index);
    if (now == nullptr) {
      if (mine != nullptr) table_.remove(index, true);
      continue;
    }
    if (mine == nullptr) {
      // The request released this very call (same place, direction and
      // mode) while its state moved on, say answered by the far end: it is
      // gone at the modem and stays gone here. Only another call that took
      // the place comes back.
      const bool sameCall = then != nullptr && then->mobileTerminated == now->mobileTerminated &&
                            then->mode == now->mode;
      if (!sameCall) table_.copyPlace(index, global);
    } else {
      mine->state = now->state;
    }
  }
}

void CHLD::complete() {
  PhoneImpl& phone = PhoneImpl::instance();
  CallTable& global = CallTable::global();
  keepLaterChanges();
  if (result_.isOk()) {
    global.copyStates(table_);
    if (operation_ == cConference && operationCount_ > 0) phone.signalConference();
  }
  const bool changed = global.reconcile(table_, true);
  if (result_.isOk()) {
    if (operation_ == cActivate && (entryState_ == CallEntry::cIncoming || entryState_ == CallEntry::cWaiting)) {
      phone.callConnected(index_);
    } else if (operation_ == cRelease && entryState_ == CallEntry::cIncoming) {
      markCallControlOperation();
    }
  } else {
    phone.signalFailure(result_);
  }
  if (changed) phone.signalCurrentCallsChanged();
  finish();
  delete this;
}

}  // namespace AtCommands
