#include "StatusReportEvent.h"

#include <mutex>

#include "Message.h"
#include "MessageBoxes.h"
#include "MessageNotification.h"
#include "MessageSound.h"
#include "StatusReportText.h"

StatusReportEvent::StatusReportEvent(int status, const WCHAR* recipient, int reference)
    : status_(status), recipient_(recipient), reference_(reference) {}

int32_t StatusReportEvent::store(int status, const StringBuffer& recipient) {
  const StringBuffer text = formatStatusReportText(status, recipient);
  std::lock_guard<std::recursive_mutex> guard(GSM::MessageContainer::lock());
  GSM::MessageContainer& inbox = MessageBoxes::inbox();
  const int32_t id = inbox.getNextId();
  // The report has no sender: the recipient it speaks of is named in its text.
  GSM::Message message(id);
  message.setText(text.getText());
  message.setStatus(GSM::Message::cUnread);
  return inbox.insert(&message) ? id : 0;
}

void StatusReportEvent::dispatch() {
  const int32_t id = store(status_, recipient_);
  if (id != 0) {
    openMessageNotification(id);
    playMessageSound();
  }
  delete this;
}
