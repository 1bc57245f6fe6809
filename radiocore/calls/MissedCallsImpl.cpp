/*
 * Keeps missed calls and their new flags in two parallel arrays that shift together, so that
 * position 0 is the newest. The count bounds what readers can reach, and clearing only sets it to
 * zero. Removal by number signals a history change to the phone's handlers; the other operations
 * signal nothing.
 */
#include "MissedCallsImpl.h"

#include "ContactNumber.h"
#include "PhoneImpl.h"

MissedCallsImpl& MissedCallsImpl::instance() {
  static MissedCallsImpl missed;
  return missed;
}

GSM::Call* MissedCallsImpl::get(int position) {
  return position >= 0 && position < count_ ? calls_[position] : nullptr;
}

bool MissedCallsImpl::isNew(int position) { return position >= 0 && position < count_ && new_[position]; }

GSM::Result MissedCallsImpl::clear() {
  count_ = 0;
  return GSM::Result();
}

void MissedCallsImpl::add(CallImpl* call) {
  // At ten entries the count stays 10, and the shift below overwrites the last one.
  if (count_ < kCapacity) ++count_;
  for (int i = count_ - 1; i > 0; --i) {
    calls_[i] = calls_[i - 1];
    new_[i] = new_[i - 1];
  }
  calls_[0] = call;
  new_[0] = true;
}

void MissedCallsImpl::removeAt(int position) {
  for (int i = position; i + 1 < count_; ++i) {
    calls_[i] = calls_[i + 1];
    new_[i] = new_[i + 1];
  }
  --count_;
}

void MissedCallsImpl::removeNumber(const WCHAR* number) {
  if (number == nullptr) return;
  const int before = count_;
  // Goes from the back because removeAt() moves later entries down; the positions still to be
  // visited keep their calls.
  for (int i = count_ - 1; i >= 0; --i) {
    const WCHAR* own = defaultNumberOf(*calls_[i]->getContact());
    if (own != nullptr && sameText(own, number)) removeAt(i);
  }
  if (count_ != before) PhoneImpl::instance().signalCallHistoryChanged();
}

void MissedCallsImpl::remove(GSM::Call* call) {
  for (int i = 0; i < count_; ++i) {
    if (calls_[i] == call) {
      removeAt(i);
      return;
    }
  }
}
