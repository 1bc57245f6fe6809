/*
 * Holds one call from its start to its history record. While the call is in the call table its
 * state is read from there; otherwise the stored state answers. markConnected() sets the time that
 * updateDuration() measures from, and finish() turns direction and connection into a history
 * state. write() and read() share one byte layout; reading derives the connected flag from the
 * state and raises the identifier counter, so that new calls do not reuse a loaded identifier.
 */
#include "CallImpl.h"

#include <cstring>

#include "CallCodes.h"
#include "CallId.h"
#include "CallLinks.h"
#include "CallTable.h"
#include "DialableNumber.h"
#include "LocalTime.h"

namespace {

constexpr uint64_t kTicksPerSecond = 10'000'000;

bool registeredRoaming() { return CallLinks::get().getGsmRegistration() == CallLinks::kRegisteredRoaming; }

uint32_t readWord(const unsigned char* p) {
  // Low byte first on every processor: the bytes 34 12 00 00 (hex) give 0x1234. The casts come
  // before the shifts because a byte promoted to signed int could overflow when shifted by 24.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void writeWord(unsigned char* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

CallImpl::CallImpl()
    : id_(nextCallId()),
      state_(cIncoming),
      reserved_(0),
      startTime_(localTimeNow()),
      roaming_(registeredRoaming()),
      incoming_(true) {}

CallImpl::CallImpl(const ContactImpl& contact, State initial, uint32_t reserved)
    : id_(nextCallId()),
      state_(initial),
      reserved_(reserved),
      contact_(contact),
      startTime_(localTimeNow()),
      roaming_(registeredRoaming()),
      incoming_(initial == cIncoming || initial == cWaiting) {}

// A copy takes no new number from the counter, so it still stands for the same call.
CallImpl::CallImpl(const CallImpl& other)
    : GSM::Call(other),
      id_(other.id_),
      state_(other.state_),
      reserved_(other.reserved_),
      presentation_(other.presentation_),
      contact_(other.contact_),
      connectTime_(other.connectTime_),
      duration_(other.duration_),
      startTime_(other.startTime_),
      roaming_(other.roaming_),
      incoming_(other.incoming_),
      connected_(other.connected_) {}

GSM::Call::State CallImpl::getState() {
  const int index = CallTable::global().findByCall(this);
  if (index != 0) return callStateOf(CallTable::global().entry(index)->state);
  return state_;
}

FILETIME& CallImpl::getTime(FILETIME& time) {
  time.dwLowDateTime = static_cast<DWORD>(startTime_);
  time.dwHighDateTime = static_cast<DWORD>(startTime_ >> 32);
  return time;
}

GSM::Call::Id& CallImpl::getId(Id& id) {
  id = Id(id_);
  return id;
}

void CallImpl::updateContact(CEOID recordId, GSM::PhoneNumber::Id kind, const WCHAR* number) {
  contact_.loadFromStore(recordId, false, 0);
  // Without a number the contact stays as loaded. Otherwise the dialable form is set on top of the
  // loaded record, so the load has to come first.
  if (number == nullptr || number[0] == 0) return;
  StringBuffer dialable;
  dialable.assign(number);
  toDialable(dialable, false);
  contact_.setNumber(kind, dialable.getText());
}

void CallImpl::markConnected() {
  if (connected_) return;
  connected_ = true;
  connectTime_ = localTimeNow();
}

bool CallImpl::updateDuration() {
  if (state_ < cActive || state_ > 8) return false;
  const uint64_t now = localTimeNow();
  // A clock set back before the connect time gives 0 rather than a huge unsigned difference. Part
  // seconds are dropped: 25,000,000 ticks give 2.
  duration_ = now > connectTime_ ? static_cast<int32_t>((now - connectTime_) / kTicksPerSecond) : 0;
  return true;
}

void CallImpl::finish() {
  // Only the two flags count, not the earlier state, so a second run gives the same result. The
  // history relies on this when it adds loaded calls.
  if (connected_) {
    state_ = incoming_ ? cAnsweredIncoming : cConnectedOutgoing;
  } else {
    state_ = incoming_ ? cUnansweredIncoming : cUnconnectedOutgoing;
  }
}

GSM::Result CallImpl::read(const unsigned char* buffer, unsigned long& size, bool hasMark) {
  GSM::Result result(CallCodes::kCannotImportCall);
  const GSM::Result badFormat = GSM::Result(CallCodes::kCannotImportCall)(CallCodes::kBadDataFormat,
                                                                          GSM::Result::cStringId);
  unsigned long contactSize = size;
  const GSM::Result contactRead = contact_.readFromStream(buffer, contactSize);
  if (!contactRead.isOk()) return result = contactRead;
  // Rounds up to a multiple of 4: a contact of 45 bytes puts the tail at 48.
  const unsigned long tailAt = (contactSize + 3UL) & ~3UL;
  const unsigned long tailSize = hasMark ? kTailSize : kOldTailSize;
  // The first test keeps the subtraction from wrapping. With 70 bytes given and the tail at 48, 22
  // are left, too few for either tail.
  if (tailAt > size || size - tailAt < tailSize) return badFormat;
  const unsigned char* tail = buffer + tailAt;
  id_ = readWord(tail);
  state_ = static_cast<State>(readWord(tail + 4));
  reserved_ = readWord(tail + 8);
  duration_ = static_cast<int32_t>(readWord(tail + 12));
  startTime_ = static_cast<uint64_t>(readWord(tail + 16)) | static_cast<uint64_t>(readWord(tail + 20)) << 32;
  roaming_ = tail[24] != 0;
  incoming_ = tail[25] != 0;
  // An unmarked tail ends at byte 27, so reading this word from it would run into the next record.
  presentation_ = hasMark ? static_cast<int32_t>(readWord(tail + 28)) : cNumberGiven;
  connected_ = state_ == cAnsweredIncoming || state_ == cConnectedOutgoing;
  raiseCallIdCounter(id_);
  size = tailAt + tailSize;
  return result;
}

GSM::Result CallImpl::write(unsigned char* buffer, unsigned long& size) const {
  GSM::Result result(CallCodes::kCannotExportCall);
  const unsigned long tailAt = (static_cast<unsigned long>(contact_.getStreamSize()) + 3UL) & ~3UL;
  const unsigned long needed = tailAt + kTailSize;
  if (buffer == nullptr) {
    size = needed;
    return result;
  }
  if (size < needed) {
    size = needed;
    return result(CallCodes::kBufferTooSmall, GSM::Result::cStringId);
  }
  // Zeroing first gives the padding after the contact and the unused tail bytes 26 and 27 a fixed
  // value.
  std::memset(buffer, 0, needed);
  unsigned long contactSize = size;
  const GSM::Result contactWritten = contact_.writeToStream(buffer, contactSize);
  if (!contactWritten.isOk()) return result = contactWritten;
  unsigned char* tail = buffer + tailAt;
  writeWord(tail, id_);
  writeWord(tail + 4, static_cast<uint32_t>(state_));
  writeWord(tail + 8, reserved_);
  writeWord(tail + 12, static_cast<uint32_t>(duration_));
  writeWord(tail + 16, static_cast<uint32_t>(startTime_));
  writeWord(tail + 20, static_cast<uint32_t>(startTime_ >> 32));
  tail[24] = roaming_ ? 1 : 0;
  tail[25] = incoming_ ? 1 : 0;
  writeWord(tail + 28, static_cast<uint32_t>(presentation_));
  size = needed;
  return result;
}
