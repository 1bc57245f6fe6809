// A handheld with the jacket in its slot for the library's tests: the jacket
// hosted in the device manager (its power and interrupt switches reached
// through "hostutil.dll"), its disk mounted with the test modules on it, and
// the library's AT channel on a simulated modem. The test thread is the
// user-interface thread: it pumps the receiver window's messages.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DeviceEvents.h"
#include "ModemChannel.h"
#include "TempDevice.h"
#include "hdk/SimulatedJacket.h"
#include "modem/ModemSettings.h"
#include "sim/uart/Clock.h"

class LibraryFixture : public ::testing::Test {
 protected:
  LibraryFixture();
  ~LibraryFixture() override;

  // The modem and the jacket are set up before the library starts.
  void startModem(hdk::sim::ModemSettings settings);
  void hostJacket();
  void mountJacketDisk(const std::vector<std::string>& modules);
  // Runs the user-interface loop until the condition holds (false after 20 s).
  bool pumpUntil(const std::function<bool()>& done);
  void pumpFor(int milliseconds);
  // The library's pauses at real speed (the fixture's clock is fast), for a
  // test whose waits must outlast another party's.
  static void runInRealTime();

  static std::vector<std::string> moduleCalls();
  static void clearModuleCalls();

  hdk::testing::TempDevice device_;
  hdk::sim::ManualClock clock_;
  std::shared_ptr<hdk::hw::SimulatedJacket> jacket_;
  HANDLE jacketControl_ = nullptr;
  std::unique_ptr<ModemChannel> channel_;
  QuietChannel quiet_;
  bool libraryStarted_ = false;
};
