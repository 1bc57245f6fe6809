// Unsolicited actions written down as short texts, one per event posted or
// command asked for, so that a test compares them with what it expects.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "UnsolicitedActions.h"

class RecordingActions : public UnsolicitedActions {
 public:
  void post(Event* event) override;
  int getDeviceStatus() override { return deviceStatus; }
  bool isCallControlGuardActive() override { return guardActive; }
  void queryOperatorMode() override { record("COPS?"); }
  void readMessage(int index) override { record("CMGR " + std::to_string(index)); }
  void respondToToolkit(int type, int result) override {
    record("STCR " + std::to_string(type) + "," + std::to_string(result));
  }
  GSM::Result queryJacketReplaced(bool& replaced) override {
    replaced = jacketReplaced;
    return jacketQuery;
  }
  bool storeBroadcastPage(int serialNumber, int channel, int codingScheme, int page, int pages,
                          const WCHAR* text) override;

  std::vector<std::string> take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> taken;
    taken.swap(seen_);
    return taken;
  }

  // Posts each event for real after writing it down (else deletes it).
  bool forward = false;
  int deviceStatus = 0;
  bool guardActive = false;
  bool jacketReplaced = false;
  GSM::Result jacketQuery;

 private:
  void record(const std::string& what) {
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.push_back(what);
  }
  std::mutex mutex_;
  std::vector<std::string> seen_;
};

// 8-bit copy of a text of the library, for messages.
std::string narrow(const WCHAR* text);
