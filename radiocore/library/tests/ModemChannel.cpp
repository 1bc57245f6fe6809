#include "ModemChannel.h"

#include <algorithm>
#include <cstring>

#include "ResultCodes.h"

namespace {
GSM::Result silent() { return GSM::Result(0, ResultCodes::kDeviceNotResponding, GSM::Result::cStringId); }
}  // namespace

ModemChannel::ModemChannel(hdk::sim::ModemSettings settings) : modem_(clock_, std::move(settings)) {
  modem_.setOutput([this](std::string_view bytes) { pending_.append(bytes); });
}

void ModemChannel::control(const std::function<void(hdk::sim::Modem&)>& control) {
  std::lock_guard<std::mutex> lock(mutex_);
  control(modem_);
}

std::string ModemChannel::written() {
  std::lock_guard<std::mutex> lock(mutex_);
  return written_;
}

GSM::Result ModemChannel::open(const WCHAR*, bool) {
  closed_ = openFails;
  return getOpenStatus();
}

void ModemChannel::close() { closed_ = true; }

GSM::Result ModemChannel::getOpenStatus() const {
  return closed_ ? GSM::Result(0, ResultCodes::kPortInUse, GSM::Result::cStringId) : GSM::Result();
}

GSM::Result ModemChannel::write(const BYTE* bytes, DWORD count) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (closed_) return getOpenStatus();
  std::string_view text(reinterpret_cast<const char*>(bytes), count);
  written_.append(text);
  if (!refused_.empty() || !silenced_.empty()) {
    // Lines pass whole, so that one can be answered in the modem's place.
    line_.append(text);
    for (size_t end = line_.find('\r'); end != std::string::npos; end = line_.find('\r')) {
      const std::string line = line_.substr(0, end + 1);
      line_.erase(0, end + 1);
      if (!silenced_.empty() && line.substr(0, end) == silenced_) {
        silenced_.clear();
      } else if (line.substr(0, end) == refused_) {
        pending_ += "\r\nERROR\r\n";
      } else {
        modem_.write(line);
      }
    }
    return GSM::Result();
  }
  modem_.write(text);
  return GSM::Result();
}

void ModemChannel::refuse(std::string line) {
  std::lock_guard<std::mutex> lock(mutex_);
  refused_ = std::move(line);
}

void ModemChannel::silence(std::string line) {
  std::lock_guard<std::mutex> lock(mutex_);
  silenced_ = std::move(line);
}

GSM::Result ModemChannel::read(BYTE* buffer, DWORD& count, DWORD timeoutMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  modem_.poll();
  for (DWORD waited = 0; pending_.empty() && waited <= timeoutMs && !aborted_; waited += 100) {
    clock_.advance(hdk::sim::Milliseconds(100));
    modem_.poll();
  }
  if (pending_.empty()) {
    count = 0;
    return silent();
  }
  count = static_cast<DWORD>(std::min<size_t>(count, pending_.size()));
  std::memcpy(buffer, pending_.data(), count);
  pending_.erase(0, count);
  return GSM::Result();
}

void ModemChannel::purge() {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.clear();
}

GSM::Result ModemChannel::queryCriticalError(DWORD& code) {
  // No multiplexer reports here: the query ends as cancelled.
  code = 0;
  return GSM::Result();
}

GSM::Result QuietChannel::read(BYTE*, DWORD& count, DWORD) {
  count = 0;
  return silent();
}

bool QuietChannel::waitForData() {
  std::unique_lock<std::mutex> lock(mutex_);
  aborted_.wait(lock, [this] { return abort_; });
  return false;
}

void QuietChannel::abort() {
  std::lock_guard<std::mutex> lock(mutex_);
  abort_ = true;
  aborted_.notify_all();
}

void QuietChannel::clearAbort() {
  std::lock_guard<std::mutex> lock(mutex_);
  abort_ = false;
}
