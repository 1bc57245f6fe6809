// The fetch of a proactive command the modem announced ("+STC: type"):
// "AT+CMGF=1;+STGC=type", its "+STGC:" lines parsed into a record that the
// completion hands to the toolkit service, or answers at once.
#pragma once

#include <memory>

#include "Command.h"
#include "SimToolkitCommand.h"

namespace AtCommands {

class STGC : public Command {
 public:
  static constexpr int kSetUpEventList = 0x05;
  static constexpr int kSetUpCall = 0x10;
  static constexpr int kPlayTone = 0x20;
  static constexpr int kDisplayText = 0x21;
  static constexpr int kGetInkey = 0x22;
  static constexpr int kGetInput = 0x23;
  static constexpr int kSelectItem = 0x24;
  static constexpr int kSetUpMenu = 0x25;
  static constexpr int kMaxEvents = 12;

  explicit STGC(int type);
  void execute(AtStream& stream) override;
  void complete() override;

  // The parse of the response lines, after "AT+CMGF=1;+STGC=type" was sent.
  void readResponse(AtStream& stream);
  SimToolkitCommand* getRecord() const { return record_.get(); }
  int getEventCount() const { return eventCount_; }
  const BYTE* getEvents() const { return events_; }

 private:
  void readItems(AtStream& stream, int count);
  void playTone(int tone, int duration);

  int type_;
  std::unique_ptr<SimToolkitCommand> record_;
  BYTE events_[kMaxEvents] = {};
  int eventCount_ = 0;
};

}  // namespace AtCommands
