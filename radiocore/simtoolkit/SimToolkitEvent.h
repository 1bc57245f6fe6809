// A SIM toolkit notice: the proactive command type and, for "+STUD:", the
// command itself.
#pragma once

#include "Event.h"
#include <memory>

#include "SimToolkitCommand.h"

class SimToolkitEvent : public Event {
 public:
  SimToolkitEvent(int type, SimToolkitCommand* command);

  void dispatch() override;
  int getType() const { return type_; }
  const SimToolkitCommand* getCommand() const { return command_.get(); }

  // No type read, or a "+STUD:" type that is not handled.
  static constexpr int kNoType = 255;
  static constexpr int kSetUpMenuRemoved = 0;
  static constexpr int kRefresh = 1;
  static constexpr int kEndOfSession = 129;

 private:
  int type_;
  std::unique_ptr<SimToolkitCommand> command_;
};
