#include "StatusReportEvent.h"

#include "Message.h"
#include "MessageArrival.h"
#include "MessageBoxes.h"
#include "StatusReportText.h"

StatusReportEvent::StatusReportEvent(int status, const WCHAR* recipient, int reference)
    : status_(status), recipient_(recipient), reference_(reference) {}

int32_t StatusReportEvent::store(int status, const StringBuffer& recipient) {
  const StringBuffer text = formatStatusReportText(status, recipient);
  // The report has no sender: the recipient it speaks of is named in its text.
  GSM::Message message(0);
  message.setText(text.getText());
  message.setStatus(GSM::Message::cUnread);
  return storeArrivedMessage(MessageBoxes::inbox(), message);
}

void StatusReportEvent::dispatch() {
  announceArrivedMessage(store(status_, recipient_), GSM::Message::cUnread);
  delete this;
}
