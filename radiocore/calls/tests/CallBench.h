// A running driver over a scripted modem, the fake links to the device and a
// phone handler that records its events: what the call tests stand on.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CallHistoryImpl.h"
#include "CallLinks.h"
#include "CallTable.h"
#include "Driver.h"
#include "EventReceiver.h"
#include "FakeServiceLinks.h"
#include "Phone.h"
#include "PhoneImpl.h"
#include "ScriptedPort.h"
#include "TempDevice.h"

class FakeCallLinks : public CallLinks {
 public:
  FakeCallLinks() { install(this); }
  ~FakeCallLinks() override { install(nullptr); }
  int getGsmRegistration() override { return registration; }
  int getDeviceStatus() override { return status; }
  void setCallInProgress(bool on) override { inProgress = on; }
  bool isServiceAvailable(int) override { return true; }
  void executeService(int service) override { services.push_back(service); }
  void openCallNotification(uint32_t id) override { notified.push_back(id); }

  int registration = 1;
  int status = 17;
  bool inProgress = false;
  std::vector<int> services;
  std::vector<uint32_t> notified;
};

// Records the phone's events as short texts.
struct PhoneEvents : GSM::Phone {
  void eventCurrentCallsChanged() override { seen.push_back("calls"); }
  void eventConference() override { seen.push_back("conference"); }
  void eventBusy(int index) override { seen.push_back("busy " + std::to_string(index)); }
  void eventCallHistoryChanged() override { seen.push_back("history"); }
  void eventRingIndication(int count) override { seen.push_back("ring " + std::to_string(count)); }
  void eventSpeakerVolumeChanged() override { seen.push_back("volume"); }
  void eventMuteChanged() override { seen.push_back("mute"); }
  void eventFailure(GSM::Result& r) override {
    seen.push_back("failure");
    failures.push_back(r);
  }
  void eventPhoneBookLookupFinished(GSM::Call::Id id) override {
    seen.push_back("lookup " + std::to_string(id.value()));
  }
  bool saw(const std::string& event) const {
    for (const std::string& s : seen) {
      if (s == event) return true;
    }
    return false;
  }
  std::vector<std::string> seen;
  std::vector<GSM::Result> failures;
};

class CallBench : public ::testing::Test {
 protected:
  CallBench() {
    driver.beginRun();
    driver.setState(Driver::cRunning);
    resetCalls();
    CallHistoryImpl::instance().setFilePath(u"\\CallHist.dat");
  }
  ~CallBench() override {
    EventReceiver::get().runCompletedRequests();
    resetCalls();
  }
  static void resetCalls() {
    CallTable::global().clear();
    CallHistoryImpl::instance().clear();
    PhoneImpl::instance().reset();
  }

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
  // The table's states by index, "-" for an empty place: "04-----".
  static std::string states() {
    std::string out;
    for (int index = 1; index <= CallTable::kPlaces; ++index) {
      const CallEntry* entry = CallTable::global().entry(index);
      out += entry != nullptr ? static_cast<char>('0' + entry->state) : '-';
    }
    return out;
  }
  // An entry of the global table made directly, as earlier reports would have.
  static void enter(int state, const WCHAR* number, bool incoming = false) {
    CallEntry entry;
    entry.state = state;
    entry.mobileTerminated = incoming;
    entry.call = new CallImpl(ContactImpl(number), incoming ? GSM::Call::cIncoming : GSM::Call::cOutgoing, 0);
    ASSERT_TRUE(CallTable::global().add(entry).isOk());
  }

  hdk::testing::TempDevice device;
  ScriptedPort port;
  RecordingListener listener;
  Driver driver{port, listener};
  FakeServiceLinks serviceLinks;
  FakeCallLinks links;
  PhoneEvents events;

 private:
  size_t seen_ = 0;
};
