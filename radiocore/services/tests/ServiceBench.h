// A running driver over a scripted modem, the fake rest of the library and
// the message boxes shown: what the service tests stand on.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Driver.h"
#include "EventReceiver.h"
#include "FakeServiceLinks.h"
#include "ScriptedPort.h"
#include "win32/cursor.h"

// The texts of the message boxes shown, oldest first.
std::vector<std::u16string>& shownMessages();
// The cursor shown as each of them came up.
std::vector<HCURSOR>& cursorsAtMessages();

class ServiceBench : public ::testing::Test {
 protected:
  ServiceBench() {
    driver.beginRun();
    driver.setState(Driver::cRunning);
    shownMessages().clear();
  }
  ~ServiceBench() override { EventReceiver::get().runCompletedRequests(); }

  // Runs what is queued and the completions, as the two threads would.
  void run() {
    for (int i = 0; i < 8; ++i) {
      driver.serveQueues();
      EventReceiver::get().runCompletedRequests();
    }
  }
  // The lines written since the last call, carriage returns as "|".
  std::string lines() {
    std::string all = port.getWritten();
    std::string fresh = all.substr(seen_);
    seen_ = all.size();
    for (char& c : fresh) {
      if (c == '\r') c = '|';
    }
    return fresh;
  }

  ScriptedPort port;
  RecordingListener listener;
  Driver driver{port, listener};
  FakeServiceLinks links;

 private:
  size_t seen_ = 0;
};
