// A status report ("+CDS:") for a message sent earlier. On the
// user-interface thread it becomes an unread inbox message whose text names
// the recipient (by the phone book's name when the number is known), the
// status value and its meaning; the new-message notification opens for it and
// the message sound plays.
#pragma once

#include <cstdint>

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

  // Stores the report in the inbox; the id taken, or 0 when it was not stored.
  static int32_t store(int status, const StringBuffer& recipient);

 private:
  int status_;
  StringBuffer recipient_;
  int reference_;
};
