#include "CallControl.h"

#include "AtStream.h"
#include "CallCodes.h"
#include "CmdMapTable.h"

namespace {

// A refusing modem whose list keeps changing is not asked for ever.
constexpr int kMaxPasses = 8;

GSM::Result error(unsigned code) { return GSM::Result(0, code, GSM::Result::cStringId); }

}  // namespace

GSM::Result CallControl::write(const char* text, int target) {
  if (target >= 0) {
    // A "+CHLD=1x" or "+CHLD=2x" names one call; without one the line would
    // mean something else to the modem.
    if (target < 1 || target > CallTable::kPlaces) return error(CallCodes::kUnknownId);
  }
  stream_.writeText("AT").writeText(text);
  if (target >= 0) stream_.writeInt(target);
  stream_.applyManipulator(AtStream::cEndLine);
  if (stream_.getResult().isOk()) stream_.finishResponse(AtStream::cAwaitFinalResult);
  return stream_.getResult();
}

void CallControl::releaseEntry(int index) {
  table_.remove(index, true);
  table_.setMultiparty(false);
  if (table_.count() == 1 && table_.countInState(CallEntry::cWaiting) == 1) {
    table_.changeStates(CallEntry::cWaiting, CallEntry::cIncoming);
  }
}

GSM::Result CallControl::perform(int code, int otherActive, int otherHeld) {
  GSM::Result result;
  switch (code) {
    case 0:
      result = write("+CHLD=0", -1);
      if (!result.isOk()) break;
      if (table_.removeInState(CallEntry::cWaiting) == 0) {
        table_.removeInState(CallEntry::cHeld);
        table_.setMultiparty(false);
      }
      break;
    case 1:
      result = write("+CHLD=1", -1);
      if (!result.isOk()) break;
      for (int state : {CallEntry::cActive, CallEntry::cDialling, CallEntry::cAlerting, CallEntry::cIncoming}) {
        table_.removeInState(state);
      }
      table_.setMultiparty(false);
      if (table_.changeStates(CallEntry::cWaiting, CallEntry::cActive) == 0) {
        table_.changeStates(CallEntry::cHeld, CallEntry::cActive);
      }
      break;
    case 2:
    case 3:
    case 4: {
      const int target = code == 2 ? index_ : code == 3 ? otherActive : otherHeld;
      result = write("+CHLD=1", target);
      if (result.isOk()) releaseEntry(target);
      break;
    }
    case 5:
      result = write("+CHLD=2", -1);
      if (!result.isOk()) break;
      if (table_.countInState(CallEntry::cActive) != 0) {
        // The dialling state marks the calls being put on hold for a moment.
        table_.changeStates(CallEntry::cActive, CallEntry::cDialling);
        if (table_.changeStates(CallEntry::cHeld, CallEntry::cActive) == 0) {
          table_.changeStates(CallEntry::cWaiting, CallEntry::cActive);
        }
        table_.changeStates(CallEntry::cDialling, CallEntry::cHeld);
      } else if (table_.changeStates(CallEntry::cWaiting, CallEntry::cActive) == 0) {
        table_.changeStates(CallEntry::cHeld, CallEntry::cActive);
      }
      break;
    case 6:
    case 7:
    case 8: {
      const int target = code == 6 ? index_ : code == 7 ? otherActive : otherHeld;
      result = write("+CHLD=2", target);
      if (!result.isOk()) break;
      const int active = table_.countInState(CallEntry::cActive);
      if (active == 0) {
        table_.setState(target, CallEntry::cActive);
        table_.setMultiparty(table_.countInState(CallEntry::cHeld) > 1);
      } else if (active > 1) {
        table_.changeStates(CallEntry::cActive, CallEntry::cHeld);
        table_.setState(target, CallEntry::cActive);
        table_.setMultiparty(true);
      }
      break;
    }
    case 9:
      result = write("+CHLD=3", -1);
      if (!result.isOk()) break;
      table_.changeStates(CallEntry::cHeld, CallEntry::cActive);
      table_.setMultiparty(false);
      break;
    case 10:
      // Every active call, index 7 included: a release of all that left the
      // seventh place talking would still report success.
      for (int index = 1; index <= CallTable::kPlaces && result.isOk(); ++index) {
        const CallEntry* entry = table_.entry(index);
        if (entry == nullptr || entry->state != CallEntry::cActive) continue;
        result = write("+CHLD=1", index);
        if (result.isOk()) releaseEntry(index);
      }
      break;
    case 11:
      result = write("A", -1);
      if (result.isOk()) table_.changeStates(CallEntry::cIncoming, CallEntry::cActive);
      break;
    case 12:
      result = write("H", -1);
      if (result.isOk()) table_.clear();
      break;
    default:
      break;  // 13 and the unused codes do nothing
  }
  return result;
}

GSM::Result CallControl::run(int& operationCount) {
  operationCount = 0;
  CmdMapTable map;
  if (!map.load(tableId_)) return error(CallCodes::kOperationNotAllowed);
  const CallSummary summary = CallSummary::of(table_);
  int rowClass = 0;
  GSM::Result result = CmdMapTable::classify(table_, index_, rowClass);
  if (!result.isOk()) return result;
  int codes[4] = {};
  if (!map.match(summary, rowClass, codes, operationCount).isOk()) return error(CallCodes::kOperationNotAllowed);
  operationCount_ = operationCount;
  const int otherActive = table_.findOther(CallEntry::cActive, index_);
  const int otherHeld = table_.findOther(CallEntry::cHeld, index_);
  for (int i = 0; i < operationCount; ++i) {
    result = perform(codes[i], otherActive, otherHeld);
    if (!result.isOk()) break;
  }
  return result;
}

GSM::Result CallControl::runWithRetry(Check check) {
  GSM::Result result;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    int count = 0;
    result = run(count);
    if (result.isOk()) return result;
    if (!table_.refresh(stream_, false)) return result;
    const GSM::Result checked = check(table_, index_);
    if (!checked.isOk()) return checked;
  }
  return result;
}

GSM::Result CallControl::release() {
  GSM::Result result(CallCodes::kCannotDropCall);
  const GSM::Result outcome = runWithRetry(checkCallExists);
  if (outcome.errorCode() == CallCodes::kUnknownId && outcome.source() == GSM::Result::cStringId) return result;
  return result = outcome;
}

GSM::Result CallControl::checkCallExists(const CallTable& table, int index) {
  if (index != CallTable::kAllCalls) return table.contains(index) ? GSM::Result() : error(CallCodes::kUnknownId);
  if (table.countInState(CallEntry::cActive) >= 2 || table.countInState(CallEntry::cHeld) >= 2) return GSM::Result();
  return error(CallCodes::kUnknownId);
}

GSM::Result CallControl::checkActiveCall(const CallTable& table, int) {
  return table.countInState(CallEntry::cActive) != 0 ? GSM::Result() : error(CallCodes::kUnknownId);
}

GSM::Result CallControl::checkActiveAndHeld(const CallTable& table, int) {
  if (table.countInState(CallEntry::cActive) != 0 && table.countInState(CallEntry::cHeld) != 0) return GSM::Result();
  return error(CallCodes::kOperationNotAllowed);
}
