// The library's call object: the other party's contact, the call's state and
// its times. Current calls live in the call table, finished ones in the call
// history.
#pragma once

#include <cstdint>

#include "Call.h"
#include "ContactImpl.h"
#include "Result.h"

class CallImpl : public GSM::Call {
 public:
  // For loading the history: incoming, not connected, empty contact.
  CallImpl();
  // Incoming exactly when the initial state is incoming or waiting.
  CallImpl(const ContactImpl& contact, State initial, uint32_t reserved);
  // Every field, the identifier too.
  CallImpl(const CallImpl& other);
  CallImpl& operator=(const CallImpl&) = delete;
  ~CallImpl() override = default;

  GSM::Contact* getContact() override { return &contact_; }
  State getState() override;
  int getDuration() override { return duration_; }
  FILETIME& getTime(FILETIME& time) override;
  Id& getId(Id& id) override;
  int getPresentation() override { return presentation_; }
  bool isRoaming() override { return roaming_; }
  void updateContact(CEOID recordId, GSM::PhoneNumber::Id kind, const WCHAR* number) override;

  void setState(State state) { state_ = state; }
  State getStoredState() const { return state_; }
  // The first call stores the connect time; later calls do nothing.
  void markConnected();
  // While active or held: the connected seconds up to now (true).
  bool updateDuration();
  // The stored state becomes the history state.
  void finish();
  bool isEarlierThan(const CallImpl& other) const { return startTime_ < other.startTime_; }

  uint32_t id() const { return id_; }
  ContactImpl& contact() { return contact_; }
  const ContactImpl& contact() const { return contact_; }
  bool isIncoming() const { return incoming_; }
  bool isConnected() const { return connected_; }
  // Local time as a file time; 0 before the call connects.
  uint64_t connectTime() const { return connectTime_; }
  uint64_t startTime() const { return startTime_; }
  void setStartTime(uint64_t time) { startTime_ = time; }
  void setPresentation(int presentation) { presentation_ = presentation; }
  void setDuration(int seconds) { duration_ = seconds; }

  // One record of the history file: the contact's byte form, padding to a
  // multiple of 4, then the 32-byte tail (28 bytes in the form without the
  // format mark). `size` is the space given and comes back as the record's
  // size. Writing without a buffer only reports the size.
  GSM::Result read(const unsigned char* buffer, unsigned long& size, bool hasMark);
  GSM::Result write(unsigned char* buffer, unsigned long& size) const;

  static constexpr unsigned long kTailSize = 32;
  static constexpr unsigned long kOldTailSize = 28;

 private:
  uint32_t id_;
  State state_;
  uint32_t reserved_;
  int32_t presentation_ = cNumberGiven;
  ContactImpl contact_;
  uint64_t connectTime_ = 0;
  int32_t duration_ = 0;
  uint64_t startTime_;
  bool roaming_;
  bool incoming_;
  bool connected_ = false;
};
