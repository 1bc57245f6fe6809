// The supplementary services the user reaches by typing: the strings of the
// keypad's GSM procedures (such as "*#06#", "*43#", "#31#") and USSD, whose
// dialogue with the network is followed here; and the caller-line
// identification restriction setting.
#pragma once

#include <cstdint>

#include "EventHandlerList.h"
#include "PointerArray.h"
#include "Result.h"
#include "win32/types.h"

namespace AtCommands {
class CLIR;
}

namespace GSM {

class SupplementaryServices {
 public:
  // The procedure of a typed string: "*", "#", "*#", "**", "##".
  enum Action : int32_t {
    cNoAction = 0,
    cActivation = 1,
    cDeactivation = 2,
    cInterrogation = 3,
    cRegistration = 4,
    cErasure = 5,
  };
  // 0 none, 1 USSD, 2 to 36 the services of the service code table.
  enum Code : int32_t {
    cNoCode = 0,
    cUssd = 1,
    cClir = 5,
    cForwardingUnconditional = 8,
    cCallWaiting = 14,
    cImei = 36,
  };
  static constexpr int32_t kLastCode = 36;
  // The USSD dialogue.
  enum Status : int32_t { cIdle = 0, cWaitingForNetwork = 1, cWaitingForUser = 2 };
  enum IdleReason : int32_t {
    cNormalEnd = 0,
    cEndedByNetwork = 1,
    cOtherClient = 2,
    cNotSupported = 3,
    cNetworkTimeout = 4,
    cCancelledByUser = 5,
  };

  class EventHandler : public RegisteredHandler<EventHandler> {
   public:
    EventHandler() = default;
    EventHandler(const EventHandler&) = default;
    EventHandler& operator=(const EventHandler&) = default;
    virtual ~EventHandler() = default;

    virtual void eventStatusChanged() {}
    virtual void eventServiceCompleted(Code, Action) {}
    virtual void eventFailure(const Result&) {}

    static EventHandlerList<EventHandler>& handlerList();
  };

  // Caller-line identification restriction ("AT+CLIR"). The one object in use
  // is sImplementation, which lists only itself: clients read getStatus.
  class CalliLinIdeRes {
   public:
    enum Status : int32_t { cNotRead = 0, cQuerying = 1, cRestricted = 2, cAllowed = 3, cFailed = 4 };

    CalliLinIdeRes();
    CalliLinIdeRes(const CalliLinIdeRes&) = delete;
    CalliLinIdeRes& operator=(const CalliLinIdeRes&) = delete;
    virtual ~CalliLinIdeRes();

    static Status getStatus();
    // Hides (true) or shows the own number on outgoing calls.
    static Result set(bool restrict);
    static Result query();

    // The completion of a CLIR command.
    void setStatus(const AtCommands::CLIR& command);
    void statusChanged(Status status, bool silent);
    void resetWaitingStatus(bool silent) { statusChanged(cNotRead, silent); }

    virtual void eventStatusChanged() {}
    virtual void eventStatusFailure(const Result&) {}

    static CalliLinIdeRes sImplementation;

   private:
    Status status_ = cNotRead;
    PointerArray<CalliLinIdeRes> handlers_;
  };

  // True when the text was taken as a service string: the caller must not
  // dial it. False when the caller should treat it as a number.
  static bool execute(const WCHAR* text, bool allowNetwork);
  // The name of the code's service, a new text the caller frees with
  // delete[]; null when the code has no row in the table.
  static WCHAR* getName(Code code);

  static Status getUssdStatus();
  static IdleReason getIdleReason();
  // Null when empty.
  static const WCHAR* getNetworkString();
  static void getCurrentSuppService(Code& code, Action& action);
  static Result sendUssdString(const WCHAR* text);
  static Result cancelUssd();
};

}  // namespace GSM
