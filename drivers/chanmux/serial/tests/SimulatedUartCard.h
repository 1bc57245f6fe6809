// A card for the UART layer in tests: the simulated 16550 behind a port
// window, its interrupt served on a thread of its own as Card Services
// would, and switches for removal and resume.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "UartCard.h"
#include "hdk/PortSpace.h"
#include "sim/uart/Uart16550.h"

namespace chanmux::testing {

class UartPorts final : public hdk::hw::PortHandler {
 public:
  UartPorts(hdk::sim::Uart16550& uart, uint32_t ioBase) : uart_(uart), ioBase_(ioBase) {}
  std::optional<uint8_t> readPort(uint32_t port) override {
    if (pulled_) return std::nullopt;
    // A part that is no 16550 keeps no scratch register.
    if (port - ioBase_ == 7 && noScratch_) return 0xFF;
    return uart_.read(port - ioBase_);
  }
  bool writePort(uint32_t port, uint8_t value) override {
    if (pulled_) return false;
    uart_.write(port - ioBase_, value);
    return true;
  }
  std::atomic<bool> pulled_{false};
  std::atomic<bool> noScratch_{false};

 private:
  hdk::sim::Uart16550& uart_;
  uint32_t ioBase_;
};

class SimulatedUartCard final : public UartCard {
 public:
  static constexpr uint32_t kIoBase = 0x3F8;
  static constexpr uint32_t kGranularity = 1;

  explicit SimulatedUartCard(hdk::sim::Uart16550& uart)
      : uart_(uart), ports_(std::make_shared<UartPorts>(uart, kIoBase)) {
    uart_.setInterruptLine([this](bool) {
      std::lock_guard lock(mutex_);
      asserted_ = true;
      wake_.notify_all();
    });
    thread_ = std::thread([this] { serve(); });
  }
  ~SimulatedUartCard() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    uart_.setInterruptLine(nullptr);
    if (base_) hdk::hw::unmapPorts(base_);
  }

  bool configure() override {
    ++configurations;
    if (!base_) base_ = hdk::hw::mapPorts(kIoBase, 8, kGranularity, ports_);
    return base_ != nullptr && !failConfigure;
  }
  bool restartConfiguration() override { return !removed; }
  void deregister() override { ++deregistrations; }
  PUCHAR ioBase() const override { return base_; }
  uint32_t granularity() const override { return kGranularity; }
  bool requestInterrupt(std::function<void()> handler) override {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
    asserted_ = true;
    wake_.notify_all();
    return true;
  }
  // Returns once no handler runs any more.
  void releaseInterrupt() override {
    std::unique_lock lock(mutex_);
    handler_ = nullptr;
    idle_.wait(lock, [this] { return !running_; });
  }
  bool cardRemoved() const override { return removed; }
  bool resumed() const override { return wasResumed; }
  void resetModem() override { ++modemResets; }

  void pull() {
    removed = true;
    ports_->pulled_ = true;
  }
  UartPorts& ports() { return *ports_; }

  std::atomic<bool> removed{false};
  std::atomic<bool> wasResumed{false};
  std::atomic<bool> failConfigure{false};
  std::atomic<int> configurations{0}, deregistrations{0}, modemResets{0};

 private:
  // Serves the interrupt while the line is asserted, and looks again now and
  // then, as a level-triggered line is looked at until it drops.
  void serve() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return asserted_ || stopping_; });
      asserted_ = false;
      auto handler = handler_;
      if (!handler || stopping_) continue;
      running_ = true;
      lock.unlock();
      handler();
      lock.lock();
      running_ = false;
      idle_.notify_all();
      // The handler runs with the card's lock held by nobody, so the same
      // thread serving again cannot nest.
      if (handler_ && uart_.interruptAsserted()) asserted_ = true;
    }
  }

  hdk::sim::Uart16550& uart_;
  std::shared_ptr<UartPorts> ports_;
  PUCHAR base_ = nullptr;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool asserted_ = false;
  bool running_ = false;
  bool stopping_ = false;
  std::function<void()> handler_;
  std::thread thread_;
};

}  // namespace chanmux::testing
