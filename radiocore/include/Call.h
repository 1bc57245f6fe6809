// A voice call as the phone hands it out: a current call of the call table or
// a finished call of the call history.
#pragma once

#include <cstdint>

#include "Contact.h"
#include "win32/database.h"
#include "win32/types.h"

namespace GSM {

class Call {
 public:
  // A call's identifier, unique across restarts of the library.
  class Id {
   public:
    Id() = default;
    explicit Id(uint32_t value) : value_(value) {}
    uint32_t value() const { return value_; }
    bool operator==(const Id& other) const { return value_ == other.value_; }

   private:
    uint32_t value_ = 0;
  };

  enum State : int32_t {
    cOutgoing = 0,  // dialling or alerting
    cIncoming = 1,  // ringing
    cWaiting = 2,   // a second incoming call while another call exists
    cActive = 4,
    cHeld = 5,
    cNoCall = 10,
    cAnsweredIncoming = 11,
    cUnansweredIncoming = 12,
    cConnectedOutgoing = 13,
    cUnconnectedOutgoing = 14,
  };

  // Presentation classes of the caller's number.
  static constexpr int cNumberGiven = 0;
  static constexpr int cNumberNotAvailable = 2;
  static constexpr int cNumberRestricted = 3;
  static constexpr int cNumberWithheld = 4;

  Call() = default;
  Call(const Call&) {}
  Call& operator=(const Call&) { return *this; }
  virtual ~Call() = default;

  // Never null.
  virtual Contact* getContact() = 0;
  virtual State getState() = 0;
  // Connected time in whole seconds.
  virtual int getDuration() = 0;
  // The start time (local time) into the caller's buffer.
  virtual FILETIME& getTime(FILETIME& time) = 0;
  virtual Id& getId(Id& id) = 0;
  virtual int getPresentation() = 0;
  virtual bool isRoaming() = 0;
  // Reloads the contact from the Outlook record and stores the number under
  // that kind.
  virtual void updateContact(CEOID recordId, PhoneNumber::Id kind, const WCHAR* number) = 0;
};

}  // namespace GSM
