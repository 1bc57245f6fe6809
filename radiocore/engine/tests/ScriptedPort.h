// A port that plays the modem's side from a script: each chunk of bytes is
// what one read finds (as a burst arrives from the modem), and when the script
// is used up reads time out as a silent modem does. Answers can also be tied
// to command lines: writing the line queues its next answer. Everything
// written is kept. The driver's threads and the test may use it at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "AtPort.h"
#include "AtStreamListener.h"
#include "ResultCodes.h"

class ScriptedPort : public AtPort {
 public:
  explicit ScriptedPort(bool blockingWait = false) : blockingWait(blockingWait) {}

  void addInput(std::string bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    chunks_.push_back(std::move(bytes));
    dataOrAbort_.notify_all();
  }
  // Chunks that arrive together but are read one per read, as a line the
  // modem's bytes split across two reads: queued at once, so no read can find
  // the port empty between them.
  void addInputs(std::initializer_list<std::string> chunks) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& chunk : chunks) chunks_.push_back(chunk);
    dataOrAbort_.notify_all();
  }
  // The next read fails with this platform error (after the chunks before it).
  void addReadFailure(DWORD error) { addInput(std::string(1, '\0') + "FAIL" + std::to_string(error)); }
  // Each write of `line` (without its carriage return) queues the next of its answers.
  void answer(const std::string& line, std::string reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[line].push_back(std::move(reply));
  }
  // Drops the answers still queued for a line.
  void forget(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_.erase(line);
  }
  std::string getWritten() {
    std::lock_guard<std::mutex> lock(mutex_);
    return written;
  }
  // A critical error for DriverThread's query.
  void reportCriticalError(DWORD code) {
    std::lock_guard<std::mutex> lock(mutex_);
    criticalErrors_.push_back(code);
    criticalErrorArrived_.notify_all();
  }

  // Opens wait until released, as one that starts the multiplexer takes its
  // time; `opening` tells that an open has come.
  void holdOpens() {
    std::lock_guard<std::mutex> lock(mutex_);
    opensHeld_ = true;
  }
  void releaseOpens() {
    std::lock_guard<std::mutex> lock(mutex_);
    opensHeld_ = false;
    openReleased_.notify_all();
  }

  GSM::Result open(const WCHAR*, bool) override {
    std::unique_lock<std::mutex> lock(mutex_);
    opening = true;
    openReleased_.wait(lock, [&] { return !opensHeld_; });
    ++opens;
    closed_ = !openSucceeds;
    openStatus_ = openSucceeds ? GSM::Result() : GSM::Result(0, ResultCodes::kPortInUse, GSM::Result::cStringId);
    return openStatus_;
  }
  void close() override {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    aborted_ = false;
    openStatus_ = GSM::Result(0, ResultCodes::kInvalidStatus, GSM::Result::cStringId);
  }
  bool isClosed() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    return closed_;
  }
  GSM::Result getOpenStatus() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    return openStatus_;
  }

  GSM::Result write(const BYTE* bytes, DWORD count) override {
    std::lock_guard<std::mutex> lock(mutex_);
    for (DWORD i = 0; i < count; ++i) {
      if (bytes[i] != '\r') {
        line_ += static_cast<char>(bytes[i]);
        continue;
      }
      auto found = answers_.find(line_);
      if (found != answers_.end() && !found->second.empty()) {
        chunks_.push_back(found->second.front());
        found->second.pop_front();
      }
      line_.clear();
    }
    writes.emplace_back(reinterpret_cast<const char*>(bytes), count);
    written.append(reinterpret_cast<const char*>(bytes), count);
    if (writeError != 0) return GSM::Result(0, writeError, GSM::Result::cSystemError);
    return GSM::Result();
  }

  GSM::Result read(BYTE* buffer, DWORD& count, DWORD timeoutMs) override {
    std::lock_guard<std::mutex> lock(mutex_);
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

  // With `blockingWait` the wait lasts until input comes or an abort, as a
  // port's wait for serial events does; otherwise it answers at once.
  bool waitForData() override {
    std::unique_lock<std::mutex> lock(mutex_);
    ++waits;
    if (blockingWait) dataOrAbort_.wait(lock, [&] { return !chunks_.empty() || aborted_ || waitFails_; });
    return !chunks_.empty() && !aborted_;
  }
  // Every later wait ends at once without data, as a failing port's does.
  void failWaits() {
    std::lock_guard<std::mutex> lock(mutex_);
    waitFails_ = true;
    dataOrAbort_.notify_all();
  }
  void abort() override {
    ++aborts;
    std::lock_guard<std::mutex> lock(mutex_);
    aborted_ = true;
    dataOrAbort_.notify_all();
  }
  void clearAbort() override {
    std::lock_guard<std::mutex> lock(mutex_);
    aborted_ = false;
  }
  void purge() override { ++purges; }
  void purgeInput() override { ++purges; }

  bool enableMultiplexer() override {
    std::lock_guard<std::mutex> lock(mutex_);
    events.push_back("enable multiplexer");
    return multiplexerEnables;
  }
  GSM::Result disableMultiplexer() override {
    std::lock_guard<std::mutex> lock(mutex_);
    events.push_back("disable multiplexer");
    return GSM::Result();
  }
  GSM::Result queryCriticalError(DWORD& code) override {
    std::unique_lock<std::mutex> lock(mutex_);
    criticalErrorArrived_.wait(lock, [&] { return !criticalErrors_.empty() || cancelled_; });
    if (cancelled_) {
      cancelled_ = false;
      code = 0;
    } else {
      code = criticalErrors_.front();
      criticalErrors_.pop_front();
    }
    return GSM::Result();
  }
  GSM::Result cancelCriticalErrorQuery() override {
    std::lock_guard<std::mutex> lock(mutex_);
    // As through the driver: a closed port's handle reaches nobody.
    if (closed_) return GSM::Result(0, ERROR_INVALID_HANDLE, GSM::Result::cSystemError);
    cancelled_ = true;
    criticalErrorArrived_.notify_all();
    return GSM::Result();
  }

  bool openSucceeds = true;
  bool blockingWait = false;
  bool multiplexerEnables = true;
  std::vector<std::string> events;
  DWORD writeError = 0;
  std::string written;
  std::vector<std::string> writes;
  std::vector<DWORD> readTimeouts;
  std::atomic<int> waits{0};
  std::atomic<bool> opening{false};
  std::atomic<int> opens{0};
  std::atomic<int> aborts{0};
  std::atomic<int> purges{0};

 private:
  mutable std::mutex mutex_;
  std::deque<std::string> chunks_;
  std::map<std::string, std::deque<std::string>> answers_;
  std::string line_;
  std::deque<DWORD> criticalErrors_;
  std::condition_variable criticalErrorArrived_;
  bool cancelled_ = false;
  bool opensHeld_ = false;
  std::condition_variable openReleased_;
  std::condition_variable dataOrAbort_;
  bool aborted_ = false;
  bool waitFails_ = false;
  bool closed_ = true;
  GSM::Result openStatus_;
};

// Records the device statuses posted and the unsolicited codes met; a
// dispatched code's line is read to its end and kept, as the dispatcher would.
class RecordingListener : public AtStreamListener {
 public:
  void postDeviceStatus(int status, const GSM::Result& failure) override {
    std::lock_guard<std::mutex> lock(mutex_);
    statuses.push_back(status);
    failures.push_back(failure);
  }
  void postNetStatus(int network, int status) override {
    std::lock_guard<std::mutex> lock(mutex_);
    netStatuses.emplace_back(network, status);
  }
  void postWaitCursor(bool show) override {
    std::lock_guard<std::mutex> lock(mutex_);
    waitCursor.push_back(show);
  }
  void dispatchUnsolicited(AtStream& stream, int keywordIndex) override;
  std::vector<bool> getWaitCursor() {
    std::lock_guard<std::mutex> lock(mutex_);
    return waitCursor;
  }
  std::vector<int> getStatuses() {
    std::lock_guard<std::mutex> lock(mutex_);
    return statuses;
  }
  // The unsolicited reader's thread records them.
  std::vector<std::pair<int, std::string>> getUnsolicited() {
    std::lock_guard<std::mutex> lock(mutex_);
    return unsolicited;
  }

  std::mutex mutex_;
  std::vector<std::pair<int, int>> netStatuses;
  std::vector<bool> waitCursor;
  std::vector<int> statuses;
  std::vector<GSM::Result> failures;
  std::vector<std::pair<int, std::string>> unsolicited;
};
