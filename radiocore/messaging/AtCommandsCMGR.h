// Reads one SIM location in text mode ("+CMGR" with the header details shown)
// and stores what it holds: a received message in the inbox, a stored
// outgoing one in the outbox, a status report as an inbox message with the
// report's text. Only a message stored safely is deleted from the SIM.
#pragma once

#include <cstdint>

#include "Command.h"
#include "Message.h"
#include "StringBuffer.h"

namespace AtCommands {

class CMGR : public Command {
 public:
  enum Kind : int { cReceived = 0, cStored = 1, cStatusReport = 2 };
  // The stored form's validity period when none is given.
  static constexpr int kNoValidityPeriod = 255;

  // The status of a "+CMGR:" status word; any other word counts as unread.
  static GSM::Message::Status statusOfWord(const WCHAR* word);

  CMGR(int index, bool notify, bool forceUnread);

  void execute(AtStream& stream) override;
  void complete() override;

  Kind getKind() const { return kind_; }
  GSM::Message::Status getStatus() const { return status_; }
  const StringBuffer& getText() const { return text_; }
  const StringBuffer& getAddress() const { return address_; }
  int getFirstOctet() const { return firstOctet_; }
  int getValidityPeriod() const { return validityPeriod_; }
  int getReportStatus() const { return reportStatus_; }

 private:
  void readMessage(AtStream& stream);
  void readDetails(AtStream& stream, bool storedForm);
  void readStatusReport(AtStream& stream);
  void refuse(AtStream& stream);
  // The message of the location, stored in its box; its id, or 0 when the
  // box refused it.
  int32_t store();

  int index_;
  bool notify_;
  bool forceUnread_;
  GSM::Message::Status status_ = GSM::Message::cUnread;
  Kind kind_ = cStored;
  StringBuffer text_;
  StringBuffer address_;
  StringBuffer serviceCentre_;
  int reportStatus_ = 0;
  int firstOctet_ = 0;
  int codingScheme_ = 0;
  int length_ = 0;
  int validityPeriod_ = kNoValidityPeriod;
};

}  // namespace AtCommands
