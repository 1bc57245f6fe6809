#include "UserInterfaceThread.h"

#include <new>

#include "Event.h"
#include "EventReceiver.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace gprs {
namespace {

class HandlerEvent : public Event {
 public:
  explicit HandlerEvent(std::function<void()> tellHandlers) : tellHandlers_(std::move(tellHandlers)) {}
  void dispatch() override {
    tellHandlers_();
    delete this;
  }

 private:
  std::function<void()> tellHandlers_;
};

}  // namespace

void onUserInterfaceThread(std::function<void()> tellHandlers) {
  const HWND window = EventReceiver::get().getWindow();
  if (window != nullptr && GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) {
    Event::post(new (std::nothrow) HandlerEvent(std::move(tellHandlers)));
    return;
  }
  tellHandlers();
}

}  // namespace gprs
