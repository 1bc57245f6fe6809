// The rest of the library as the network services see it, set by the test
// and recording what the services hand to it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Command.h"
#include "ServiceLinks.h"

class FakeServiceLinks : public ServiceLinks {
 public:
  FakeServiceLinks() { ServiceLinks::install(this); }
  ~FakeServiceLinks() override { ServiceLinks::install(nullptr); }

  int getStatus() override { return status; }
  int getGsmRegistration() override { return registration; }
  const WCHAR* getInformation(int item) override {
    return item == kInformationOperatorCode && !operatorCode.empty() ? operatorCode.c_str() : nullptr;
  }
  void setStatus(int s) override {
    status = s;
    statuses.push_back(s);
  }
  void failDevice(const GSM::Result& failure) override { deviceFailures.push_back(failure); }
  void signalFailure(const GSM::Result& failure) override { signalledFailures.push_back(failure); }
  bool isPinReentry() override { return pinReentry; }
  void setPinReentry(bool on) override { pinReentry = on; }
  const WCHAR* getCachedPin() override { return cachedPin.empty() ? nullptr : cachedPin.c_str(); }
  void setCachedPin(const WCHAR* pin) override { cachedPin = pin != nullptr ? pin : u""; }
  void onBandModeResult(int mode, const GSM::Result& result) override { settings.emplace_back("band " + std::to_string(mode), result); }
  void onGprsClassResult(int c, const GSM::Result& result) override { settings.emplace_back("class " + std::to_string(c), result); }
  void onSmsServiceResult(int s, const GSM::Result& result) override { settings.emplace_back("sms " + std::to_string(s), result); }
  GSM::Result submitInformation(int item) override {
    informationItems.push_back(item);
    return submitted(informationRefused);
  }
  GSM::Result submitSignalAndOperator(bool operatorUpdate) override {
    signalQueries.push_back(operatorUpdate);
    return submitted(false);
  }
  bool isServiceAvailable(int) override { return serviceAvailable; }
  void executeService(int service) override { executedServices.push_back(service); }
  void openOperatorSelection() override { ++operatorWarnings; }

  int status = 17;
  int registration = kRegisteredHome;
  std::u16string operatorCode;
  bool pinReentry = false;
  std::u16string cachedPin;
  bool serviceAvailable = false;
  bool informationRefused = false;
  std::vector<int> statuses;
  std::vector<GSM::Result> deviceFailures;
  std::vector<GSM::Result> signalledFailures;
  std::vector<std::pair<std::string, GSM::Result>> settings;
  std::vector<int> informationItems;
  std::vector<bool> signalQueries;
  std::vector<int> executedServices;
  int operatorWarnings = 0;

 private:
  // The start-up commands are not part of these tests: a queued one is a
  // command that writes a marker line the test can look for.
  GSM::Result submitted(bool refused) {
    if (refused) return GSM::Result(4101, 4201, GSM::Result::cStringId);
    return Command::submit(new Marker());
  }
  class Marker : public Command {
   public:
    Marker() : Command(0, cNormalQueue, cKeepWhenSilent) {}
    void execute(AtStream& stream) override { runQuery(stream, "+MARKER", nullptr, 0); }
    void complete() override { delete this; }
  };
};
