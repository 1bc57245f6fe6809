/*
 * Turns requests on messages into calls on the two message boxes, the messaging module's windows
 * and the modem's command queue. An id's range decides its box, so callers pass only the id. New
 * messages, replies and forwards all end in editMessage(), and status changes go through
 * setStatus(), which updates the box before telling the handlers. The SIM counts saved by
 * reportSimStorage() are what moveSimMessages() later works from, so a report has to come first.
 */
#include "SmsImpl.h"

#include <memory>
#include <mutex>
#include <new>

#include "AtCommandsCGSMSQuery.h"
#include "AtCommandsCMGL.h"
#include "AtCommandsCMGR.h"
#include "AtCommandsCSCAQuery.h"
#include "AtCommandsSimReadEnd.h"
#include "ContactImpl.h"
#include "GsmAlphabet.h"
#include "MessageBoxes.h"
#include "MessageDate.h"
#include "MessageSend.h"
#include "ModuleNotifications.h"
#include "NumberedSegmenter.h"
#include "ResultCodes.h"
#include "SmsEventHandler.h"
#include "TextCompare.h"

namespace GSM {
// Binding this reference calls get(), which constructs the service if nothing has used it yet.
Sms& sms = SmsImpl::get();
}  // namespace GSM

namespace {

constexpr long long kSecondsPerDay = 86400;

}  // namespace

SmsImpl& SmsImpl::get() {
  static SmsImpl service;
  return service;
}

void SmsImpl::reset() {
  simUsed_ = simTotal_ = 0;
  firstReport_ = true;
  simUnchanged_ = false;
}

GSM::MessageContainer& SmsImpl::boxOf(int32_t id) {
  return isOutbox(id) ? MessageBoxes::outbox() : MessageBoxes::inbox();
}

bool SmsImpl::isOutbox(int32_t id) { return MessageBoxes::outbox().isInRange(id); }

// Either argument may be null, and with both null the message opens without recipients. The
// message is deleted here only if the editor fails to open; after a success it belongs to the
// messaging module.
GSM::Result SmsImpl::newMessageWith(GSM::Contact* contact, GSM::Container<GSM::Contact*>* contacts) {
  GSM::Message* message = GSM::Message::make();
  if (message == nullptr) return GSM::Result(kCannotCreateMessage, ResultCodes::kNotEnoughMemory, GSM::Result::cStringId);
  if (contact != nullptr) message->getRecipients().add(contact);
  if (contacts != nullptr) {
    for (int i = 0; i < contacts->size(); ++i) message->getRecipients().add(contacts->get(i));
  }
  GSM::Result result = editMessage(message);
  if (!result.isOk()) delete message;
  return result;
}

GSM::Result SmsImpl::newMessage(const WCHAR* number) {
  if (number == nullptr) return newMessageWith(nullptr, nullptr);
  ContactImpl onlyTheNumber(number);
  return newMessageWith(&onlyTheNumber, nullptr);
}

GSM::Result SmsImpl::newMessage(GSM::Container<GSM::Contact*>& contacts) { return newMessageWith(nullptr, &contacts); }

GSM::Result SmsImpl::newMessage(GSM::Contact* contact) { return newMessageWith(contact, nullptr); }

GSM::Result SmsImpl::answer(int32_t id, GSM::Message::Status status) {
  std::unique_ptr<GSM::Message> answer;
  {
    // The lock covers only the lookup and the copying, because the stored message could change or
    // go in the meantime. It is released before the editor is opened.
    std::lock_guard<std::recursive_mutex> guard(GSM::MessageContainer::lock());
    GSM::Message* stored = boxOf(id).getById(id);
    if (stored == nullptr) return GSM::Result(kCannotReply, GSM::MessageContainer::kMessageGone, GSM::Result::cStringId);
    answer.reset(GSM::Message::make());
    if (!answer) return GSM::Result(kCannotReply, ResultCodes::kNotEnoughMemory, GSM::Result::cStringId);
    answer->setText(stored->getTextDb());
    answer->setStatus(status);
    // Only the first recipient entry is carried over, and a stored message without one gives an
    // answer without recipients.
    if (GSM::Contact* first = stored->getRecipients().get(0)) answer->getRecipients().add(first);
  }
  GSM::Result result = editMessage(answer.get());
  if (result.isOk()) answer.release();  // the SMS module owns it now
  return result;
}

GSM::Result SmsImpl::reply(int32_t id) { return answer(id, GSM::Message::cReplied); }

GSM::Result SmsImpl::forward(int32_t id) { return answer(id, GSM::Message::cForwarded); }

GSM::Result SmsImpl::openMessage(int32_t id) {
  GSM::Result result = invokeOpenMessage(id);
  if (!result.isOk()) return result;
  // Starting from cDeleted means a message that has gone by now is not marked as read. Only
  // cUnread is changed below, so a replied or forwarded message keeps its status.
  GSM::Message::Status status = GSM::Message::cDeleted;
  {
    std::lock_guard<std::recursive_mutex> guard(GSM::MessageContainer::lock());
    if (GSM::Message* message = getById(id)) status = message->getStatus();
  }
  if (status == GSM::Message::cUnread) setStatus(id, GSM::Message::cRead);
  return result;
}

GSM::Result SmsImpl::moveSimMessages() {
  if (simUsed_ <= 0) {
    return GSM::Result(kCannotReadSimMessages, ResultCodes::kUnknownError, GSM::Result::cStringId);
  }
  GSM::Result result;
  // The used count does not tell which locations are filled, so each one is read: 3 used of 20
  // still submits 20 reads. Locations count from 1.
  for (int index = 1; index <= simTotal_; ++index) result = startRead(index, false, false);
  // The end marker runs after every read of the read-out, on the same queue.
  result = Command::submit(new (std::nothrow) AtCommands::SimReadEnd());
  return result;
}

GSM::Result SmsImpl::editMessage(GSM::Message* message) { return invokeEditMessage(message); }

// Deletes messages at least the given number of days old. With days at 30 the limit is 2,592,000
// seconds, and a message of exactly that age goes too. The box stays sorted by date afterwards, as
// getBox() sets the order on the shared container.
GSM::Result SmsImpl::deleteOlderThan(int box, int days) {
  GSM::MessageContainer* container = getBox(box, GSM::MessageContainer::cByDate);
  if (container == nullptr) return GSM::Result(0, ResultCodes::kNotEnoughMemory, GSM::Result::cStringId);
  const long long now = MessageDate::nowSeconds();
  std::lock_guard<std::recursive_mutex> guard(GSM::MessageContainer::lock());
  int position = 0;
  while (position < container->size()) {
    GSM::Message* message = container->get(position);
    if (message == nullptr) return GSM::Result(0, ResultCodes::kNotEnoughMemory, GSM::Result::cStringId);
    long long created = 0;
    // A date that cannot be read is passed over: in date order it sorts
    // first and would otherwise keep every older message.
    if (MessageDate::parseSeconds(message->getDate(), created) &&
        now - created >= static_cast<long long>(days) * kSecondsPerDay) {
      // The position is not advanced here, because removal moves the next message into this place.
      // Advancing would skip it.
      setStatus(message->getId(), GSM::Message::cDeleted);
    } else {
      ++position;
    }
  }
  return GSM::Result();
}

// Deleting removes the message from its box, while other values are stored in it. Handlers are
// told only after the box has accepted the change, so they find the new state when they look. For
// an outbox message, cSendNow then also submits the sending, and the result is that of the
// submission.
GSM::Result SmsImpl::setStatus(int32_t id, GSM::Message::Status status) {
  const bool outbox = isOutbox(id);
  if (status == GSM::Message::cDeleted) {
    boxOf(id).remove(id);
  } else {
    // This comparison depends on the order of the Status values: those below cNotSent are refused
    // for the outbox. Deletion is handled before it and is not subject to this test.
    if (outbox && status < GSM::Message::cNotSent) {
      return GSM::Result(kCannotSetStatus, ResultCodes::kInvalidStatus, GSM::Result::cStringId);
    }
    GSM::Result changed = boxOf(id).setStatus(id, status);
    if (!changed.isOk()) return changed;
  }
  signalStatusChanged(id, status);
  if (outbox && status == GSM::Message::cSendNow) return submitMessageSend(id);
  return GSM::Result(kCannotSetStatus);
}

// Gives null for a box number that is neither cInbox nor cOutbox. The sort order is set on the one
// shared container, so positions another caller holds may then mean different messages.
GSM::MessageContainer* SmsImpl::getBox(int box, SortOrder order) {
  GSM::MessageContainer* container = nullptr;
  if (box == cInbox) container = &MessageBoxes::inbox();
  if (box == cOutbox) container = &MessageBoxes::outbox();
  if (container != nullptr) container->setSortOrder(order);
  return container;
}

GSM::Message* SmsImpl::getById(int32_t id) { return boxOf(id).getById(id); }

void SmsImpl::countPages(const WCHAR* text, int& length, int& pages) {
  length = pages = 0;
  const int characters = textLength(text);
  // Empty text returns here with length and pages both 0, without building a segmenter.
  if (characters == 0) return;
  NumberedSegmenter segmenter(text, characters);
  length = segmenter.getGsmLength();
  pages = segmenter.pageCount;
}

int SmsImpl::countUnread() {
  // Held across the whole loop so that size and positions stay consistent while counting.
  std::lock_guard<std::recursive_mutex> guard(GSM::MessageContainer::lock());
  GSM::MessageContainer& inbox = MessageBoxes::inbox();
  int unread = 0;
  for (int i = 0; i < inbox.size(); ++i) {
    const GSM::Message* message = inbox.get(i);
    if (message != nullptr && message->getStatus() == GSM::Message::cUnread) ++unread;
  }
  return unread;
}

WCHAR SmsImpl::toSendable(WCHAR character) {
  const WCHAR sent = GsmAlphabet::roundTrip(character);
  // Zero tells the caller that the character has no form that can be sent.
  return sent == GsmAlphabet::kNoCharacter ? 0 : sent;
}

void SmsImpl::signalStatusChanged(int32_t id, GSM::Message::Status status) {
  GSM::SmsEventHandler::notifyAll(id, status);
}

void SmsImpl::queryModemSettings() {
  // A failed submit is not reported; the next query still goes.
  Command::submit(new (std::nothrow) AtCommands::CSCAQuery());
  Command::submit(new (std::nothrow) AtCommands::CGSMSQuery());
}

void SmsImpl::reportSimStorage(int used, int total) {
  simUsed_ = used;
  simTotal_ = total;
  if (used > 0) {
    // With messages on the SIM, the first report opens the notification, and so does a later one
    // unless the SIM is known to be unchanged. Only a later report for an unchanged SIM submits
    // the CMGL command instead.
    if (!firstReport_ && simUnchanged_) {
      Command::submit(new (std::nothrow) AtCommands::CMGL());
    } else {
      invokeOpenSimNotification(used, total);
    }
  }
  // Cleared even when the SIM held no messages, so an empty first report still counts as the
  // first.
  firstReport_ = false;
}

GSM::Result SmsImpl::startRead(int index, bool notify, bool forceUnread) {
  return Command::submit(new (std::nothrow) AtCommands::CMGR(index, notify, forceUnread));
}
