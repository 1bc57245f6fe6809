// The call table against the modem's list of current calls ("AT+CLCC").
#include "AtResponse.h"
#include "AtStream.h"
#include "CallId.h"
#include "CallTable.h"
#include "ContactNumber.h"
#include "DecimalField.h"
#include "PhoneImpl.h"
#include "QuotedString.h"

namespace {

// One "+CLCC: <idx>,<dir>,<stat>,<mode>,<mpty>[,<number>...]" line after its
// prefix. False for a line whose fields are missing or out of range: the
// modem numbers calls 1 to 7 and knows six states.
bool readListLine(AtStream& stream, CallEntry& line) {
  int index = -1;
  int direction = -1;
  int state = -1;
  int mode = -1;
  int multiparty = -1;
  stream.skipBlanks(false);
  DecimalField(index, -1).read(stream);
  if (!stream.tryChar(',')) return false;
  DecimalField(direction, -1).read(stream);
  if (!stream.tryChar(',')) return false;
  DecimalField(state, -1).read(stream);
  if (!stream.tryChar(',')) return false;
  DecimalField(mode, -1).read(stream);
  if (!stream.tryChar(',')) return false;
  DecimalField(multiparty, -1).read(stream);
  if (index < 1 || index > CallTable::kPlaces || direction < 0 || direction > 1 || state < CallEntry::cActive ||
      state > CallEntry::cWaiting || mode < 0 || multiparty < 0) {
    return false;
  }
  StringBuffer number;
  if (stream.tryChar(',')) QuotedString(number, false).read(stream);
  line.index = static_cast<int16_t>(index);
  line.state = state;
  line.mode = mode;
  line.mobileTerminated = direction == 1;
  delete line.detach();
  if (number.getText() != nullptr && number.getText()[0] != 0) {
    line.call = new CallImpl(ContactImpl(number.getText()), GSM::Call::cNoCall, 0);
  }
  return true;
}

}  // namespace

bool CallTable::readList(AtStream& stream) {
  clear();
  stream.writeText("AT+CLCC").applyManipulator(AtStream::cEndLine);
  if (!stream.getResult().isOk()) return false;
  bool wellFormed = true;
  AtResponse response("+CLCC:", false);
  while (stream.getResult().isOk()) {
    stream.expect(response);
    if (response.prefixMatcher().isMatched()) {
      CallEntry line;
      if (readListLine(stream, line)) {
        places_[line.index - 1] = line;
      } else {
        wellFormed = false;
      }
    }
    stream.finishResponse(AtStream::cSkipLine);
    if (stream.atFinalResult()) break;
  }
  return wellFormed && stream.getResult().isOk();
}

void CallTable::readFromModem(AtStream& stream) { readList(stream); }

bool CallTable::refresh(AtStream& stream, bool takeNew) {
  CallTable fresh;
  const bool old = setCallIdGeneration(false);
  const bool trusted = fresh.readList(stream);
  setCallIdGeneration(old);
  // A list the modem could not give whole, or one with a line this table
  // cannot hold, says nothing about the calls: the table stays.
  if (!trusted) return false;
  bool differs = false;
  for (int place = 0; place < kPlaces; ++place) {
    CallEntry& mine = places_[place];
    CallEntry& theirs = fresh.places_[place];
    CallImpl* myCall = mine.detach();
    CallImpl* theirCall = theirs.detach();
    if (!mine.sameFields(theirs)) differs = true;
    mine.index = theirs.index;
    mine.state = theirs.state;
    mine.mode = theirs.mode;
    mine.mobileTerminated = theirs.mobileTerminated;
    mine.call = takeNew ? theirCall : myCall;
    theirs.call = takeNew ? myCall : theirCall;
  }
  return differs;
}

bool CallTable::reconcile(const CallTable& copy, bool userEnded, bool afterFinalReport) {
  PhoneImpl& phone = PhoneImpl::instance();
  bool changed = false;
  for (int index = 1; index <= kPlaces; ++index) {
    CallEntry* mine = entry(index);
    const CallEntry* theirs = copy.entry(index);
    if (mine != nullptr && theirs != nullptr) mine->unlisted = false;
    if (mine != nullptr && theirs == nullptr) {
      changed = phone.endUnlisted(index, userEnded, afterFinalReport) || changed;
    } else if (mine != nullptr && mine->state != theirs->state) {
      const bool wasOutgoing = mine->state == CallEntry::cDialling || mine->state == CallEntry::cAlerting;
      mine->state = theirs->state;
      if (wasOutgoing && theirs->state == CallEntry::cActive) phone.callConnected(index);
      changed = true;
    } else if (mine == nullptr && theirs != nullptr && theirs->state == CallEntry::cActive &&
               !theirs->mobileTerminated) {
      adopt(*theirs);
      changed = true;
    }
  }
  return changed;
}

void CallTable::adopt(const CallEntry& listed) {
  const WCHAR* number = listed.call != nullptr ? defaultNumberOf(*listed.call->getContact()) : nullptr;
  // The adopted call keeps the modem's index: every later request and poll
  // names the call by it.
  CallEntry& place = places_[listed.index - 1];
  delete place.detach();
  place.index = listed.index;
  place.unlisted = false;
  place.state = CallEntry::cDialling;
  place.mode = listed.mode;
  place.mobileTerminated = listed.mobileTerminated;
  place.call = new CallImpl(ContactImpl(number), GSM::Call::cNoCall, 0);
  place.call->setState(GSM::Call::cOutgoing);
  PhoneImpl::instance().connectEntry(listed.index);
}
