// The device's information texts: serial number, subscriber identity,
// firmware revision, version and hardware version, and the own number. Each
// asked item gets its text, empty when its step failed in all three passes.
#pragma once

#include "Command.h"
#include "StringBuffer.h"

namespace AtCommands {

class Information : public Command {
 public:
  // One of 5, 6, 7, 8, 10, 11; any other (12) asks for all.
  explicit Information(int item);
  void execute(AtStream& stream) override;
  void complete() override;

 private:
  enum Step { cRevision, cSerial, cSubscriber, cVersion, cHardware, cOwnNumber, cStepCount };

  bool runStep(AtStream& stream, int step);
  bool wants(int step) const { return (wanted_ & (1u << step)) != 0; }

  unsigned wanted_ = 0;
  StringBuffer texts_[cStepCount];
};

}  // namespace AtCommands
