// The handler lists of the library's services. A handler class derives from
// RegisteredHandler<Handler>: constructing one adds it to its service's list,
// destroying it removes it, and a copy is not registered (a copy receives no
// events). The service calls its handlers on the user-interface thread, in the
// order of the list.
#pragma once

#include "PointerArray.h"

template <typename Handler>
class EventHandlerList;

template <typename Handler>
class RegisteredHandler {
 protected:
  RegisteredHandler() { Handler::handlerList().add(this); }
  RegisteredHandler(const RegisteredHandler&) {}
  RegisteredHandler& operator=(const RegisteredHandler&) { return *this; }
  ~RegisteredHandler() { Handler::handlerList().remove(this); }

  friend class EventHandlerList<Handler>;
};

template <typename Handler>
class EventHandlerList {
 public:
  // Calls `event` on every handler in list order. A handler that an earlier
  // one removed (or destroyed) during the round is skipped; one added during
  // the round waits for the next event.
  template <typename Call>
  void forEach(Call event) {
    PointerArray<RegisteredHandler<Handler>> round;
    for (int i = 0; i < handlers_.count(); ++i) {
      if (!round.append(handlers_.at(i))) break;
    }
    for (int i = 0; i < round.count(); ++i) {
      RegisteredHandler<Handler>* handler = round.at(i);
      if (handlers_.indexOf(handler) >= 0) event(*static_cast<Handler*>(handler));
    }
  }

  int count() const { return handlers_.count(); }

 private:
  friend class RegisteredHandler<Handler>;

  void add(RegisteredHandler<Handler>* handler) { handlers_.append(handler); }
  void remove(RegisteredHandler<Handler>* handler) { handlers_.remove(handler); }

  PointerArray<RegisteredHandler<Handler>> handlers_;
};
