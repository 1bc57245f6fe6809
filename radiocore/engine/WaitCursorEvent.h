// Shows or hides the wait cursor held during a driver recovery. One wait
// cursor at most is held, in a library-wide slot.
#pragma once

#include "Event.h"

class WaitCursorEvent : public Event {
 public:
  explicit WaitCursorEvent(bool show) : show_(show) {}

  void dispatch() override;

  // Whether the slot holds a wait cursor.
  static bool isShown();
  // Restores the cursor and empties the slot (library exit).
  static void clear();

 private:
  bool show_;
};

// Posts "show" or "hide" from any thread.
void postWaitCursorEvent(bool show);
