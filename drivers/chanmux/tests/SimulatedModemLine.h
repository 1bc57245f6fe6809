// The modem simulator as the line under the multiplexer, in real time: what
// the driver writes goes to the modem at once, what the modem sends waits
// here until the driver reads it. A pump thread runs the modem's own timers.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "SerialLine.h"
#include "modem/Modem.h"

namespace chanmux::testing {

class SimulatedModemLine final : public SerialLine {
 public:
  // How long a read waits for the modem before it reports nothing.
  static constexpr auto kReadWait = std::chrono::milliseconds(50);

  explicit SimulatedModemLine(hdk::sim::ModemSettings settings = {}) : modem_(clock_, std::move(settings)) {
    modem_.setOutput([this](std::string_view octets) {
      received_.insert(received_.end(), octets.begin(), octets.end());
      arrived_.notify_all();
    });
    pump_ = std::thread([this] {
      std::unique_lock lock(mutex_);
      while (!stopping_) {
        modem_.poll();
        stopped_.wait_for(lock, std::chrono::milliseconds(10));
      }
    });
  }
  ~SimulatedModemLine() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    stopped_.notify_all();
    pump_.join();
  }

  int write(std::span<const uint8_t> octets) override {
    std::lock_guard lock(mutex_);
    modem_.write(std::string_view(reinterpret_cast<const char*>(octets.data()), octets.size()));
    return static_cast<int>(octets.size());
  }

  int read(std::span<uint8_t> out) override {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, kReadWait, [this] { return !received_.empty(); });
    size_t n = 0;
    while (n < out.size() && !received_.empty()) {
      out[n++] = static_cast<uint8_t>(received_.front());
      received_.pop_front();
    }
    return static_cast<int>(n);
  }

  // Runs `action` on the modem under the line's lock.
  template <typename Action>
  auto withModem(Action action) {
    std::lock_guard lock(mutex_);
    return action(modem_);
  }

 private:
  hdk::sim::SteadyModemClock clock_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::condition_variable stopped_;
  hdk::sim::Modem modem_;
  std::deque<char> received_;
  bool stopping_ = false;
  std::thread pump_;
};

}  // namespace chanmux::testing
