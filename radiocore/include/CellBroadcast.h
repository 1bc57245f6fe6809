// Cell broadcast for clients: the subscription (channels and languages the
// modem passes on) and the handlers told of new messages and changes.
#pragma once

#include "EventHandlerList.h"
#include "Range.h"
#include "Result.h"

namespace GSM {

class CellBroadcast {
 public:
  // The answer arrives as eventSubscription or eventCbFailure.
  static Result getMessageTypes();
  // At most 30 ranges of each list are kept; more than 30 channels in all are
  // refused with error 4282 and nothing is sent.
  static Result setMessageTypes(int channelCount, const Utilities::Range* channels, int languageCount,
                                const Utilities::Range* languages);

  class EventHandler : public RegisteredHandler<EventHandler> {
   public:
    EventHandler() = default;
    EventHandler(const EventHandler&) = default;
    EventHandler& operator=(const EventHandler&) = default;
    virtual ~EventHandler() = default;

    virtual void eventMessage(int /*channel*/) {}
    virtual void eventSubscription(int /*channelCount*/, const Utilities::Range* /*channels*/, int /*languageCount*/,
                                   const Utilities::Range* /*languages*/) {}
    virtual void eventCbFailure(const Result&) {}

    static EventHandlerList<EventHandler>& handlerList();
  };
};

}  // namespace GSM
