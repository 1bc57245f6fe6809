// The short-message service the SMS module drives: new messages, replies and
// forwards handed to the module's editor, the two boxes, status changes
// (sending among them), the SIM's messages moved into the boxes, and the page
// count a text would take. `GSM::sms` is the library's one object.
#pragma once

#include <cstdint>

#include "Container.h"
#include "Contact.h"
#include "Message.h"
#include "MessageContainer.h"
#include "Result.h"
#include "win32/types.h"

namespace GSM {

class Sms {
 public:
  using SortOrder = MessageContainer::SortOrder;
  // Box numbers of getBox and deleteOlderThan.
  static constexpr int cInbox = 0;
  static constexpr int cOutbox = 1;

  // A new outbox message for the number (none when null), handed to editMessage.
  virtual Result newMessage(const WCHAR* number) = 0;
  // The same, addressed to every contact of the container in order.
  virtual Result newMessage(Container<Contact*>& contacts) = 0;
  // The same, addressed to a copy of the contact (none when null).
  virtual Result newMessage(Contact* contact) = 0;
  virtual Result reply(int32_t id) = 0;
  virtual Result forward(int32_t id) = 0;
  // Shows the message in the SMS module; an unread message becomes read.
  virtual Result openMessage(int32_t id) = 0;
  // Reads every SIM location into the boxes.
  virtual Result moveSimMessages() = 0;
  // Hands the message to the SMS module's editor, which then owns it.
  virtual Result editMessage(Message* message) = 0;
  virtual Result deleteOlderThan(int box, int days) = 0;
  // Status 0 removes the message; status 7 of an outbox message sends it.
  virtual Result setStatus(int32_t id, Message::Status status) = 0;
  // The box, sorted as asked; null for another box number.
  virtual MessageContainer* getBox(int box, SortOrder order) = 0;
  virtual Message* getById(int32_t id) = 0;
  // The GSM characters and the pages that sending the text would take.
  virtual void countPages(const WCHAR* text, int& length, int& pages) = 0;
  virtual bool isOutbox(int32_t id) = 0;
  // The character as the recipient will see it; 0 when it cannot be sent.
  virtual WCHAR toSendable(WCHAR character) = 0;
  // The unread messages of the inbox. The box keeps the order its list shows.
  virtual int countUnread() = 0;

 protected:
  ~Sms() = default;
};

extern Sms& sms;

}  // namespace GSM
