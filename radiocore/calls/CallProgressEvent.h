// A change in a call's progress, from the unsolicited results, for the call
// model on the user-interface thread.
#pragma once

#include "Event.h"

class CallProgressEvent : public Event {
 public:
  CallProgressEvent(int code);

  void dispatch() override;
  int getCode() const { return code_; }

  static constexpr int kConnected = 0;
  static constexpr int kEnded = 1;
  static constexpr int kBusy = 2;
  // The jacket's own call status.
  static constexpr int kStatusConnected = 3;
  static constexpr int kStatusNotConnected = 4;

 private:
  int code_;
};
