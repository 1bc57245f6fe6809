/*
 * Copies the two DLLs into place, hosts a simulated jacket and keeps its modem running from a
 * background thread. That thread polls about every 5 ms until the destructor stops it.
 */
#include "HostedJacket.h"

#include <chrono>
#include <filesystem>

#include "hdk/Device.h"
#include "hdk/JacketHardware.h"

namespace chanmux::testing {

HostedJacket::HostedJacket(hdk::sim::ModemSettings settings, hdk::sim::Clock* clock) {
  const auto windows = hdk::deviceDirectory() / "fs" / "Windows";
  std::filesystem::create_directories(windows);
  // Card Services, and the jacket's control device driver.
  std::filesystem::copy_file(PCMCIA_DLL_PATH, windows / "pcmcia.dll",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(HOSTUTIL_DLL_PATH, windows / "hostutil.dll",
                             std::filesystem::copy_options::overwrite_existing);
  // The own clock is a member declared before the jacket, so it already exists when the jacket
  // takes it.
  jacket_ = std::make_shared<hdk::hw::SimulatedJacket>(clock ? *clock : slowClock_, std::move(settings));
  control_ = hdk::hw::hostJacket(jacket_);
  // The modem's own timers (rings, delayed answers) run when it is polled.
  poller_ = std::thread([this] {
    while (!stopping_) {
      jacket_->withModem([](hdk::sim::Modem& modem) { modem.poll(); });
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
}

HostedJacket::~HostedJacket() {
  stopping_ = true;
  // The thread must have ended before the jacket is unhosted and the members it uses go.
  poller_.join();
  hdk::hw::unhostJacket(control_);
}

}  // namespace chanmux::testing
