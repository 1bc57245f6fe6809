/*
 * Puts one process-wide lock around the calls into a MessageBox and turns its status codes into
 * simple results: a pointer or null, a bool, a count or a Result. Causes of failure go to the log,
 * since callers mostly cannot see them. Messages are returned in shared objects, so a caller on
 * several threads has to hold lock() from the call until it is done with the message.
 */
#include "MessageContainer.h"

#include "DbLog.h"
#include "MessageBox.h"

namespace GSM {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// The two message objects the boxes return, created on first use.
Message& sharedMessage(int which) {
  // Slot 0 serves get and slot 1 getById, for both boxes alike, so a message from get survives a
  // getById but not the next get. Callers hold the lock, which also guards the creation.
  static Message* messages[2] = {};
  if (messages[which] == nullptr) messages[which] = new Message(Message::kFilledId);
  return *messages[which];
}

}  // namespace

std::recursive_mutex& MessageContainer::lock() {
  static std::recursive_mutex mutex;
  return mutex;
}

// A failed open is only logged; the container still exists, and its insert, get and remove then
// fail on the closed table.
MessageContainer::MessageContainer(int32_t firstId, int32_t lastId, const WCHAR* path)
    : box_(new MessageBox(firstId, lastId)) {
  Guard guard(lock());
  const RecordDb::DbStatus status = box_->open(path);
  if (status.isError()) RecordDb::dbLog("Error opening a box.", status.text());
}

MessageContainer::~MessageContainer() = default;

int MessageContainer::size() {
  Guard guard(lock());
  return static_cast<int>(box_->getCount());
}

Message* MessageContainer::get(int ordinal) {
  Guard guard(lock());
  Message& message = sharedMessage(0);
  // A negative ordinal is refused before the cast, which would turn -1 into 4294967295.
  const RecordDb::DbStatus status =
      ordinal < 0 ? RecordDb::DbStatus(RecordDb::cDbOutOfRange) : box_->get(static_cast<uint32_t>(ordinal), message);
  if (status.isError()) {
    RecordDb::dbLog("Error (Box::get).", status.text());
    return nullptr;
  }
  return &message;
}

bool MessageContainer::insert(Message* message) {
  Guard guard(lock());
  const RecordDb::DbStatus status =
      message == nullptr ? RecordDb::DbStatus(RecordDb::cDbUnspecified) : box_->insert(*message);
  if (status.isError()) RecordDb::dbLog("Error inserting the message.", status.text());
  return status.isOk();
}

void MessageContainer::remove(int32_t id) {
  Guard guard(lock());
  const RecordDb::DbStatus status = box_->remove(id);
  if (status.isError()) RecordDb::dbLog("Error removing the message.", status.text());
}

Message* MessageContainer::getById(int32_t id) {
  Guard guard(lock());
  Message& message = sharedMessage(1);
  const RecordDb::DbStatus status = box_->getById(id, message);
  if (status.isError()) {
    RecordDb::dbLog("Error (DB::getById).", status.text());
    return nullptr;
  }
  return &message;
}

void MessageContainer::setSortOrder(int32_t order) {
  Guard guard(lock());
  switch (order) {
    case cByDate: box_->setSortIndex(MessageBox::kByDate); break;
    case cByName: box_->setSortIndex(MessageBox::kByName); break;
    case cByStatus: box_->setSortIndex(MessageBox::kByStatus); break;
    default:
      RecordDb::dbLog("Unexpected state (MessageBox::setSortOrder).");
      box_->setSortIndex(MessageBox::kById);
      break;
  }
}

// Whatever the cause, the caller gets kMessageGone; the log has the real one.
Result MessageContainer::setStatus(int32_t id, Message::Status status) {
  Guard guard(lock());
  const RecordDb::DbStatus result = box_->setStatus(id, status);
  if (result.isOk()) return Result();
  RecordDb::dbLog("Error setting status.", result.text());
  return Result(0, kMessageGone, Result::cStringId);
}

// The ordinal counts in the status index, whatever sort order is set, so get finds the same
// message only while sorting by status. With no match the count is returned, one past the last
// ordinal.
int MessageContainer::getFirst(Message::Status status) {
  Guard guard(lock());
  uint32_t ordinal = 0;
  const RecordDb::DbStatus result = box_->getFirst(status, ordinal);
  if (result.isOk()) return static_cast<int>(ordinal);
  if (result.getCode() != RecordDb::cDbNotFound) RecordDb::dbLog("Error (Box::getFirst).", result.text());
  return static_cast<int>(box_->getCount());
}

// Outbox ids are negative as int32_t, from -2147483647 to -1, so the signed comparison holds for
// both boxes, and 0 belongs to neither.
bool MessageContainer::isInRange(int32_t id) const { return box_->getFirstId() <= id && id <= box_->getLastId(); }

int32_t MessageContainer::getNextId() {
  Guard guard(lock());
  return box_->takeNextId();
}

}  // namespace GSM
