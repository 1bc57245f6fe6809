#include "WaitCursorEvent.h"

#include <memory>

#include "WaitCursor.h"

namespace {

// Touched on the user-interface thread only.
std::unique_ptr<WaitCursor>& heldCursor() {
  static std::unique_ptr<WaitCursor> held;
  return held;
}

}  // namespace

void WaitCursorEvent::dispatch() {
  if (!show_) {
    clear();
  } else if (heldCursor() == nullptr) {
    heldCursor() = std::make_unique<WaitCursor>();
  }
  delete this;
}

bool WaitCursorEvent::isShown() { return heldCursor() != nullptr; }

void WaitCursorEvent::clear() { heldCursor().reset(); }

void postWaitCursorEvent(bool show) { Event::post(new WaitCursorEvent(show)); }
