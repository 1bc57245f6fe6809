// The handheld's device-manager process: loads the built-in drivers from
// "Drivers\BuiltIn" and serves every other process of the handheld until it is
// told to stop (SIGTERM or SIGINT). With --jacket it also hosts the simulated
// jacket, inserted, before the built-in drivers load (--jacket-out: hosted,
// the slot empty); SIGUSR1 then takes the jacket out of the slot and SIGUSR2
// puts it in. The jacket's modem takes the network side's commands on the
// control socket "run/modem.control" of the handheld's folder.
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "ControlCommand.h"
#include "ControlSocket.h"
#include "DeviceManager.h"
#include "DeviceServer.h"
#include "hdk/Device.h"
#include "hdk/HostedJacket.h"
#include "hdk/Text.h"

int main(int argc, char** argv) {
  bool withJacket = false, slotEmpty = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--jacket") == 0) {
      withJacket = true;
    } else if (std::strcmp(argv[i], "--jacket-out") == 0) {
      withJacket = slotEmpty = true;
    } else {
      std::fprintf(stderr, "usage: %s [--jacket | --jacket-out]\n", argv[0]);
      return 2;
    }
  }

  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGUSR1);
  sigaddset(&stop, SIGUSR2);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  hdk::devices::DeviceManager::clearActiveKeys();
  auto& manager = hdk::devices::DeviceManager::host();
  hdk::devices::DeviceServer server(manager);
  if (!server.start()) {
    std::perror("device manager: cannot open its socket");
    return 1;
  }
  std::unique_ptr<hdk::hw::HostedJacket> jacket;
  if (withJacket) {
    jacket = std::make_unique<hdk::hw::HostedJacket>(manager);
    if (!jacket->ok()) std::fprintf(stderr, "device manager: the jacket's control device did not register\n");
    if (slotEmpty) jacket->jacket().socket().remove();
  }
  std::unique_ptr<hdk::sim::ControlSocketServer> control;
  if (jacket) {
    control = std::make_unique<hdk::sim::ControlSocketServer>(
        (hdk::deviceDirectory() / "run" / "modem.control").string(), [&jacket](const std::string& line) {
          return jacket->jacket().withModem(
              [&line](hdk::sim::Modem& modem) { return hdk::sim::runControlCommand(modem, line); });
        });
    if (!control->ok()) std::fprintf(stderr, "device manager: the modem's control socket did not open\n");
  }
  const auto failures = manager.loadBuiltInDrivers();
  std::printf("device manager of %s\n", hdk::deviceDirectory().c_str());
  // A driver missing from \Windows, or one whose Init failed, would otherwise
  // only show as a port that is not there.
  for (const auto& failure : failures)
    std::fprintf(stderr, "device manager: the driver of HKLM\\%s did not load (error %u)\n",
                 hdk::toUtf8(failure.key).c_str(), static_cast<unsigned>(failure.error));
  for (const auto& name : manager.deviceNames()) std::printf("  %s\n", hdk::toUtf8(name).c_str());
  std::fflush(stdout);

  int signal = 0;
  for (;;) {
    sigwait(&stop, &signal);
    if (signal != SIGUSR1 && signal != SIGUSR2) break;
    if (!jacket) continue;
    auto& socket = jacket->jacket().socket();
    if (signal == SIGUSR1) {
      socket.remove();
    } else {
      jacket->jacket().insertCard();
    }
  }
  server.stop();
  control.reset();
  jacket.reset();
  hdk::devices::DeviceManager::shutdownHost();
  return 0;
}
