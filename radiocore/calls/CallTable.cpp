#include "CallTable.h"

#include "CallCodes.h"

namespace {

GSM::Result failure(unsigned error) { return GSM::Result(0, error, GSM::Result::cStringId); }

}  // namespace

CallTable& CallTable::global() {
  static CallTable table;
  return table;
}

int CallTable::count() const {
  int n = 0;
  for (const CallEntry& place : places_) n += place.index != 0 ? 1 : 0;
  return n;
}

int CallTable::countInState(int state) const {
  int n = 0;
  for (const CallEntry& place : places_) n += place.index != 0 && place.state == state ? 1 : 0;
  return n;
}

int CallTable::findByState(int state) const {
  int found = 0;
  for (const CallEntry& place : places_) {
    if (place.index == 0 || place.state != state) continue;
    if (found != 0) return kAllCalls;
    found = place.index;
  }
  return found;
}

int CallTable::findOther(int state, int exceptIndex) const {
  for (const CallEntry& place : places_) {
    if (place.index != 0 && place.state == state && place.index != exceptIndex) return place.index;
  }
  return 0;
}

const CallEntry* CallTable::entry(int index) const {
  if (index < 1 || index > kPlaces || places_[index - 1].index == 0) return nullptr;
  return &places_[index - 1];
}

CallEntry* CallTable::entry(int index) {
  return const_cast<CallEntry*>(static_cast<const CallTable*>(this)->entry(index));
}

GSM::Result CallTable::getEntry(int index, const CallEntry*& found) const {
  found = entry(index);
  return found != nullptr ? GSM::Result() : failure(CallCodes::kUnknownId);
}

int CallTable::findById(uint32_t id) const {
  for (const CallEntry& place : places_) {
    if (place.index != 0 && place.call != nullptr && place.call->id() == id) return place.index;
  }
  return 0;
}

int CallTable::findByCall(const CallImpl* call) const {
  if (call == nullptr) return 0;
  for (const CallEntry& place : places_) {
    if (place.index != 0 && place.call == call) return place.index;
  }
  return 0;
}

CallImpl* CallTable::getCall(int index) const {
  const CallEntry* found = entry(index);
  return found != nullptr ? found->call : nullptr;
}

GSM::Result CallTable::add(CallEntry& newEntry) {
  for (int place = 0; place < kPlaces; ++place) {
    if (places_[place].index != 0) continue;
    CallEntry& target = places_[place];
    delete target.call;
    target.index = static_cast<int16_t>(place + 1);
    target.state = newEntry.state;
    target.mode = newEntry.mode;
    target.mobileTerminated = newEntry.mobileTerminated;
    target.unlisted = false;
    target.call = newEntry.detach();
    newEntry.index = target.index;
    return GSM::Result();
  }
  return failure(CallCodes::kOperationNotAllowed);
}

CallImpl* CallTable::remove(int index, bool deleteCall) {
  CallEntry* found = entry(index);
  if (found == nullptr) return nullptr;
  if (found->state == CallEntry::cActive && multiparty_) multiparty_ = false;
  CallImpl* call = found->detach();
  found->index = 0;
  found->state = CallEntry::cActive;
  found->unlisted = false;
  if (deleteCall) {
    delete call;
    return nullptr;
  }
  return call;
}

int CallTable::removeInState(int state) {
  int removed = 0;
  for (int index = 1; index <= kPlaces; ++index) {
    const CallEntry* found = entry(index);
    if (found == nullptr || found->state != state) continue;
    // A detached call object of a private copy is always null; the global
    // table's callers end calls through the phone instead.
    delete remove(index, false);
    ++removed;
  }
  return removed;
}

void CallTable::setState(int index, int state) {
  if (index != kAllCalls) {
    if (CallEntry* found = entry(index)) found->state = state;
    return;
  }
  const int active = countInState(CallEntry::cActive);
  const int held = countInState(CallEntry::cHeld);
  if (active < 2 && held < 2) return;
  changeStates(active >= 2 ? CallEntry::cActive : CallEntry::cHeld, state);
}

int CallTable::changeStates(int from, int to) {
  int changed = 0;
  for (CallEntry& place : places_) {
    if (place.index != 0 && place.state == from) {
      place.state = to;
      ++changed;
    }
  }
  return changed;
}

void CallTable::copyWithoutCalls(const CallTable& other) {
  multiparty_ = other.multiparty_;
  for (int place = 0; place < kPlaces; ++place) {
    places_[place].index = other.places_[place].index;
    places_[place].state = other.places_[place].state;
    places_[place].mode = other.places_[place].mode;
    places_[place].mobileTerminated = other.places_[place].mobileTerminated;
    delete places_[place].detach();
  }
}

void CallTable::copyStates(const CallTable& other) {
  multiparty_ = other.multiparty_;
  for (int place = 0; place < kPlaces; ++place) places_[place].state = other.places_[place].state;
}

void CallTable::copyPlace(int index, const CallTable& other) {
  if (index < 1 || index > kPlaces) return;
  CallEntry& mine = places_[index - 1];
  const CallEntry& theirs = other.places_[index - 1];
  delete mine.detach();
  mine.index = theirs.index;
  mine.state = theirs.state;
  mine.mode = theirs.mode;
  mine.mobileTerminated = theirs.mobileTerminated;
}

void CallTable::clear() {
  multiparty_ = false;
  for (CallEntry& place : places_) {
    delete place.detach();
    place.index = 0;
    place.state = CallEntry::cActive;
    place.unlisted = false;
  }
}
