// A running driver over a modem port and the library's receiver window, for
// the SIM phone book's commands: submitted, run on the modem, completed and
// their events dispatched as the two threads would.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Driver.h"
#include "EventReceiver.h"
#include "PhoneBook.h"
#include "ScriptedPort.h"

// What the phone book tells its handlers about the SIM.
class SimRecorder : public GSM::PhoneBook {
 public:
  void eventSimCompletion(GSM::Result& result) override { completions.push_back(result); }
  void eventSimEntryProcessed(int position, int size) override { progress.emplace_back(position, size); }

  std::vector<GSM::Result> completions;
  std::vector<std::pair<int, int>> progress;
};

// The library's receiver window for a test's lifetime; declared before the
// driver so that the driver goes first.
struct ReceiverWindow {
  ReceiverWindow() { EXPECT_TRUE(EventReceiver::get().create().isOk()); }
  ~ReceiverWindow() { EventReceiver::get().destroy(); }
};

// Runs the driver's queues and this thread's window messages until nothing is
// left to do.
void runDriver(Driver& driver);

// The SIM entry at a position as "text|number", "" when empty.
std::string simEntry(GSM::SimFolder* folder, int position);
