// A status report ("+CDS:") for a message sent earlier: the delivery status
// and the recipient, on their way to the inbox.
//
// Seam: the message classes and the inbox do not exist yet, so the report is
// not turned into a message and its dispatch stores nothing. The inbox and the
// status-report texts replace the body of dispatch.
#pragma once

#include "Event.h"
#include "StringBuffer.h"

class StatusReportEvent : public Event {
 public:
  StatusReportEvent(int status, const WCHAR* recipient, int reference);

  void dispatch() override;
  // The 23.040 status (TP-ST).
  int getStatus() const { return status_; }
  const WCHAR* getRecipient() const { return recipient_.getText(); }
  int getReference() const { return reference_; }

 private:
  int status_;
  StringBuffer recipient_;
  int reference_;
};
