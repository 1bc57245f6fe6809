// An AT channel on the simulated modem for the library's driver: what the
// driver writes goes to the modem, the modem's answers are read back. The
// modem's clock moves on in 100 ms steps while a read waits. The driver's
// thread and the test may use it at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "AtPort.h"
#include "modem/Modem.h"

class ModemChannel : public AtPort {
 public:
  explicit ModemChannel(hdk::sim::ModemSettings settings);

  // Runs `control` on the modem under the channel's lock.
  void control(const std::function<void(hdk::sim::Modem&)>& control);
  // Every line written so far, each ended by its carriage return.
  std::string written();
  bool openFails = false;
  // A command line (without its carriage return) the modem answers with ERROR.
  void refuse(std::string line);
  // The next time this command line (without its carriage return) is
  // written, it never reaches the modem: the modem seems silent to it alone,
  // whatever else the driver writes meanwhile.
  void silence(std::string line);

  GSM::Result open(const WCHAR* portName, bool enableMultiplexer) override;
  void close() override;
  bool isClosed() const override { return closed_; }
  GSM::Result getOpenStatus() const override;
  GSM::Result write(const BYTE* bytes, DWORD count) override;
  GSM::Result read(BYTE* buffer, DWORD& count, DWORD timeoutMs) override;
  bool waitForData() override { return false; }
  void abort() override { aborted_ = true; }
  void clearAbort() override { aborted_ = false; }
  void purge() override;
  void purgeInput() override { purge(); }
  bool enableMultiplexer() override { return true; }
  GSM::Result disableMultiplexer() override { return GSM::Result(); }
  GSM::Result queryCriticalError(DWORD& code) override;
  GSM::Result cancelCriticalErrorQuery() override { return GSM::Result(); }

 private:
  std::mutex mutex_;
  hdk::sim::ManualModemClock clock_;
  hdk::sim::Modem modem_;
  std::string pending_;
  std::string written_;
  std::string refused_;
  std::string silenced_;
  std::string line_;
  std::atomic<bool> closed_{true};
  std::atomic<bool> aborted_{false};
};

// The unsolicited port of a modem whose unsolicited results share its one
// line: nothing ever arrives; a wait lasts until it is aborted.
class QuietChannel : public AtPort {
 public:
  // A fresh open waits afresh.
  GSM::Result open(const WCHAR*, bool) override {
    clearAbort();
    return GSM::Result();
  }
  void close() override {}
  bool isClosed() const override { return false; }
  GSM::Result getOpenStatus() const override { return GSM::Result(); }
  GSM::Result write(const BYTE*, DWORD) override { return GSM::Result(); }
  GSM::Result read(BYTE*, DWORD& count, DWORD) override;
  bool waitForData() override;
  void abort() override;
  void clearAbort() override;
  void purge() override {}
  void purgeInput() override {}
  bool enableMultiplexer() override { return true; }
  GSM::Result disableMultiplexer() override { return GSM::Result(); }
  GSM::Result queryCriticalError(DWORD& code) override {
    code = 0;
    return GSM::Result();
  }
  GSM::Result cancelCriticalErrorQuery() override { return GSM::Result(); }

 private:
  std::mutex mutex_;
  std::condition_variable aborted_;
  bool abort_ = false;
};
