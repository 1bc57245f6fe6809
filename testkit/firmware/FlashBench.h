// A handheld with the simulated jacket for the firmware tools: the jacket's
// card served by the platform's serial driver as "COM4:", or by Chanmux.dll
// with its multiplexer running as the main program leaves it, or no jacket.
// The line runs slower than real time (so the interrupt thread keeps up with
// the UART on a loaded machine) and the layer's clock faster (so the tools'
// long pauses pass quickly); the modem's boot steps are shortened to match.
// Under Chanmux.dll the two stay closer: the driver's own waits for the
// modem's answers are on the layer's clock.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "ChanmuxHost.h"
#include "TempDevice.h"
#include "hdk/CardDriverLoader.h"
#include "hdk/SimulatedJacket.h"
#include "modem/ModemSettings.h"

namespace firmware::testing {

class SlowedClock final : public hdk::sim::Clock {
 public:
  explicit SlowedClock(int slowdown) : slowdown_(slowdown) {}
  Duration now() const override { return real_.now() / slowdown_; }
  Duration hostSpan(Duration span) const override { return span * slowdown_; }

 private:
  int slowdown_;
  hdk::sim::SteadyClock real_;
};

enum class Route { SerialDriver, Multiplexer, NoJacket };

class FlashBench {
 public:
  explicit FlashBench(Route route);
  ~FlashBench();
  FlashBench(const FlashBench&) = delete;
  FlashBench& operator=(const FlashBench&) = delete;

  // The modem's port and the jacket were set up as the route asks.
  bool ready() const { return ready_; }
  // The modem port's name in "Drivers\Active".
  const char16_t* portName() const { return route_ == Route::Multiplexer ? u"COM5:" : u"COM4:"; }
  const std::filesystem::path& device() const { return device_.path(); }

  template <typename Action>
  auto withModem(Action action) {
    return jacket().withModem(action);
  }
  hdk::hw::SimulatedJacket& jacket();
  // What the main program does at its start: the modem restarted into
  // 27.010 mode and the channels opened. True when the modem is multiplexed.
  bool startMultiplexer();
  // The firmware revision the modem reports once its boot loader has let the
  // firmware start (waited for up to ten seconds).
  std::string revisionAfterBoot();
  // What the running modem answers to an AT command line, as a program of the
  // handheld hears it: on the multiplexer's command channel once the
  // multiplexer runs, else on the jacket's port. Empty when no final result
  // came within twenty seconds.
  std::string askModem(const std::string& command);

 private:

  hdk::testing::TempDevice device_;
  Route route_;
  SlowedClock clock_;
  bool ready_ = false;
  std::shared_ptr<hdk::hw::SimulatedJacket> jacket_;
  HANDLE control_ = nullptr;
  std::unique_ptr<hdk::hw::CardDriverLoader> loader_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> portArrived_{false};
  std::thread poller_;
  std::unique_ptr<chanmux::testing::ChanmuxHost> mux_;
};

// Writes a file of the handheld (a CE path such as "\Temp\firmware.adi").
void writeDeviceFile(const std::u16string& cePath, const std::vector<uint8_t>& bytes);

}  // namespace firmware::testing
