// The simulated modem's line as a port for the engine's stream and driver.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "AtPort.h"
#include "modem/Modem.h"

// The modem's line as a port: what the engine writes goes to the modem, what
// the modem says is read back. A read that finds nothing moves the modem's
// clock on in the engine's 100 ms polls until the time-out.
class SimulatedModemPort : public AtPort {
 public:
  explicit SimulatedModemPort(hdk::sim::Modem& modem, hdk::sim::ManualModemClock& clock)
      : modem_(modem), clock_(clock) {
    modem_.setOutput([this](std::string_view bytes) { pending_.append(bytes); });
  }

  GSM::Result open(const WCHAR*, bool) override { return GSM::Result(); }
  void close() override {}
  bool isClosed() const override { return false; }
  GSM::Result getOpenStatus() const override { return GSM::Result(); }
  GSM::Result write(const BYTE* bytes, DWORD count) override {
    modem_.write(std::string_view(reinterpret_cast<const char*>(bytes), count));
    return GSM::Result();
  }
  GSM::Result read(BYTE* buffer, DWORD& count, DWORD timeoutMs) override {
    for (DWORD waited = 0; pending_.empty() && waited <= timeoutMs; waited += 100) {
      clock_.advance(hdk::sim::Milliseconds(100));
      modem_.poll();
    }
    if (pending_.empty()) {
      count = 0;
      return GSM::Result(0, 4213, GSM::Result::cStringId);
    }
    count = static_cast<DWORD>(std::min<size_t>(count, pending_.size()));
    std::memcpy(buffer, pending_.data(), count);
    pending_.erase(0, count);
    return GSM::Result();
  }
  bool waitForData() override { return !pending_.empty(); }
  void abort() override {}
  void clearAbort() override {}
  void purge() override { pending_.clear(); }
  void purgeInput() override { pending_.clear(); }
  bool enableMultiplexer() override { return true; }
  GSM::Result disableMultiplexer() override { return GSM::Result(); }
  GSM::Result queryCriticalError(DWORD& code) override {
    code = 0;
    return GSM::Result();
  }
  GSM::Result cancelCriticalErrorQuery() override { return GSM::Result(); }

 private:
  hdk::sim::Modem& modem_;
  hdk::sim::ManualModemClock& clock_;
  std::string pending_;
};
