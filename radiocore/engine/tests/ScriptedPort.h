// A port that plays the modem's side from a script: each chunk of bytes is
// what one read finds (as a burst arrives from the modem), and when the script
// is used up reads time out as a silent modem does. Everything written is kept.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "AtPort.h"
#include "AtStreamListener.h"
#include "ResultCodes.h"

class ScriptedPort : public AtPort {
 public:
  void addInput(std::string bytes) { chunks_.push_back(std::move(bytes)); }
  // The next read fails with this platform error (after the chunks before it).
  void addReadFailure(DWORD error) { chunks_.push_back(std::string(1, '\0') + "FAIL" + std::to_string(error)); }

  GSM::Result open(const WCHAR*, bool) override {
    closed_ = !openSucceeds;
    openStatus_ = openSucceeds ? GSM::Result() : GSM::Result(0, ResultCodes::kPortInUse, GSM::Result::cStringId);
    return openStatus_;
  }
  void close() override {
    closed_ = true;
    openStatus_ = GSM::Result(0, ResultCodes::kInvalidStatus, GSM::Result::cStringId);
  }
  bool isClosed() const override { return closed_; }
  GSM::Result getOpenStatus() const override { return openStatus_; }

  GSM::Result write(const BYTE* bytes, DWORD count) override {
    writes.emplace_back(reinterpret_cast<const char*>(bytes), count);
    written.append(reinterpret_cast<const char*>(bytes), count);
    if (writeError != 0) return GSM::Result(0, writeError, GSM::Result::cSystemError);
    return GSM::Result();
  }

  GSM::Result read(BYTE* buffer, DWORD& count, DWORD timeoutMs) override {
    readTimeouts.push_back(timeoutMs);
    if (chunks_.empty()) {
      count = 0;
      return GSM::Result(0, ResultCodes::kDeviceNotResponding, GSM::Result::cStringId);
    }
    std::string& chunk = chunks_.front();
    if (chunk.rfind(std::string(1, '\0') + "FAIL", 0) == 0) {
      const DWORD error = static_cast<DWORD>(std::stoul(chunk.substr(5)));
      chunks_.pop_front();
      count = 0;
      return GSM::Result(0, error, GSM::Result::cSystemError);
    }
    const DWORD n = std::min<DWORD>(count, static_cast<DWORD>(chunk.size()));
    std::copy(chunk.begin(), chunk.begin() + n, buffer);
    chunk.erase(0, n);
    if (chunk.empty()) chunks_.pop_front();
    count = n;
    return GSM::Result();
  }

  bool waitForData() override {
    ++waits;
    return !chunks_.empty();
  }
  void abort() override { ++aborts; }
  void clearAbort() override {}
  void purge() override { ++purges; }
  void purgeInput() override { ++purges; }

  bool openSucceeds = true;
  DWORD writeError = 0;
  std::string written;
  std::vector<std::string> writes;
  std::vector<DWORD> readTimeouts;
  int waits = 0;
  int aborts = 0;
  int purges = 0;

 private:
  std::deque<std::string> chunks_;
  bool closed_ = true;
  GSM::Result openStatus_;
};

// Records the device statuses posted and the unsolicited codes met; a
// dispatched code's line is read to its end and kept, as the dispatcher would.
class RecordingListener : public AtStreamListener {
 public:
  void postDeviceStatus(int status, const GSM::Result& failure) override {
    statuses.push_back(status);
    failures.push_back(failure);
  }
  void dispatchUnsolicited(AtStream& stream, int keywordIndex) override;

  std::vector<int> statuses;
  std::vector<GSM::Result> failures;
  std::vector<std::pair<int, std::string>> unsolicited;
};
