// The library's short-message service behind `GSM::sms`, and what the rest of
// the library asks of it: the modem's message settings once the SIM is ready,
// the SIM's storage counts, the reads of SIM locations, and the status-change
// notices to the registered handlers. Used on the user-interface thread.
#pragma once

#include <cstdint>

#include "Sms.h"

class SmsImpl : public GSM::Sms {
 public:
  // Function codes of the service's failures.
  static constexpr short kCannotCreateMessage = 4147;
  static constexpr short kCannotReply = 4148;
  static constexpr short kCannotSetStatus = 4159;
  static constexpr short kCannotReadSimMessages = 4166;

  static SmsImpl& get();

  GSM::Result newMessage(const WCHAR* number) override;
  GSM::Result newMessage(GSM::Container<GSM::Contact*>& contacts) override;
  GSM::Result newMessage(GSM::Contact* contact) override;
  GSM::Result reply(int32_t id) override;
  GSM::Result forward(int32_t id) override;
  GSM::Result openMessage(int32_t id) override;
  GSM::Result moveSimMessages() override;
  GSM::Result editMessage(GSM::Message* message) override;
  GSM::Result deleteOlderThan(int box, int days) override;
  GSM::Result setStatus(int32_t id, GSM::Message::Status status) override;
  GSM::MessageContainer* getBox(int box, SortOrder order) override;
  GSM::Message* getById(int32_t id) override;
  void countPages(const WCHAR* text, int& length, int& pages) override;
  bool isOutbox(int32_t id) override;
  WCHAR toSendable(WCHAR character) override;
  int countUnread() override;

  void signalStatusChanged(int32_t id, GSM::Message::Status status);
  // The SIM is ready for messages: asks for the service centre and the
  // storage counts, then for the SMS bearer.
  void queryModemSettings();
  // Whether the SIM is the one seen before (by its subscriber identity).
  void setSimUnchanged(bool unchanged) { simUnchanged_ = unchanged; }
  void reportSimStorage(int used, int total);
  // Submits the read of one SIM location.
  static GSM::Result startRead(int index, bool notify, bool forceUnread);

  int getSimUsed() const { return simUsed_; }
  int getSimTotal() const { return simTotal_; }
  // Back to the state at load, for a library that starts again.
  void reset();

 private:
  GSM::Result newMessageWith(GSM::Contact* contact, GSM::Container<GSM::Contact*>* contacts);
  GSM::Result answer(int32_t id, GSM::Message::Status status);
  GSM::MessageContainer& boxOf(int32_t id);

  int simUsed_ = 0;
  int simTotal_ = 0;
  bool firstReport_ = true;
  bool simUnchanged_ = false;
};
