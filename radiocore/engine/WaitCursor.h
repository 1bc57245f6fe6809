// The wait cursor shown while it exists; the previous cursor comes back when
// it goes.
//
// Seam: the platform has no cursor yet, so there is nothing to show or
// restore. The cursor support of the platform replaces the bodies.
#pragma once

class WaitCursor {
 public:
  WaitCursor() = default;
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
  ~WaitCursor() = default;
};
