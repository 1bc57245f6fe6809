// The handheld's device-manager process: loads the built-in drivers from
// "Drivers\BuiltIn" and serves every other process of the handheld until it is
// told to stop (SIGTERM or SIGINT).
#include <signal.h>

#include <cstdio>

#include "DeviceManager.h"
#include "DeviceServer.h"
#include "hdk/Device.h"
#include "hdk/Text.h"

int main() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  auto& manager = hdk::devices::DeviceManager::host();
  hdk::devices::DeviceServer server(manager);
  if (!server.start()) {
    std::perror("device manager: cannot open its socket");
    return 1;
  }
  manager.loadBuiltInDrivers();
  std::printf("device manager of %s\n", hdk::deviceDirectory().c_str());
  for (const auto& name : manager.deviceNames()) std::printf("  %s\n", hdk::toUtf8(name).c_str());
  std::fflush(stdout);

  int signal = 0;
  sigwait(&stop, &signal);
  server.stop();
  hdk::devices::DeviceManager::shutdownHost();
  return 0;
}
