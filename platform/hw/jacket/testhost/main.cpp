// A device-manager process for tests whose own process cannot host the
// jacket: hdk-test-jacket-host <hostutil.dll> hosts the device manager and the
// simulated jacket's control device "JKT1:" with an empty slot, then takes one
// command a line on its standard input and answers "ok" (or "error"):
//   jacket | foreign | flat | unreadable   a card into the slot
//   remove | suspend | resume               the slot
//   unhost                                  the jacket (and "JKT1:") goes
// It ends when its input closes.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "DeviceManager.h"
#include "DeviceServer.h"
#include "hdk/Device.h"
#include "hdk/JacketHardware.h"
#include "hdk/LayerClock.h"
#include "hdk/SimulatedJacket.h"
#include "sim/pccard/CardImages.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  auto windows = hdk::deviceDirectory() / "fs" / "Windows";
  std::filesystem::create_directories(windows);
  std::filesystem::copy_file(argv[1], windows / "hostutil.dll", std::filesystem::copy_options::skip_existing);

  auto& manager = hdk::devices::DeviceManager::host();
  hdk::devices::DeviceServer server(manager);
  if (!server.start()) return 3;
  hdk::hw::LayerClock clock;
  auto jacket = std::make_shared<hdk::hw::SimulatedJacket>(clock);
  HANDLE control = hdk::hw::hostJacket(jacket);
  if (!control) return 4;
  auto& socket = jacket->socket();
  socket.remove();
  // The modem's timed work (registration, rings, late answers) runs on its
  // own, not only when the handheld sends it something.
  std::atomic<bool> stopping{false};
  std::thread poller([&] {
    while (!stopping) {
      jacket->poll();
      std::this_thread::sleep_for(clock.hostSpan(std::chrono::milliseconds(10)));
    }
  });
  std::cout << "ready" << std::endl;

  for (std::string command; std::getline(std::cin, command);) {
    bool ok = true;
    if (command == "jacket") {
      socket.insert(hdk::sim::makeJacketCard(jacket->uart(), nullptr));
    } else if (command == "foreign") {
      socket.insert(hdk::sim::makeForeignCard());
    } else if (command == "flat") {
      socket.insert(hdk::sim::makeFlatBatteryJacket());
    } else if (command == "unreadable") {
      socket.insert(hdk::sim::makeUnreadableJacket(jacket->uart(), nullptr));
    } else if (command == "remove") {
      socket.remove();
    } else if (command == "suspend") {
      socket.suspend();
    } else if (command == "resume") {
      socket.resume();
    } else if (command == "unhost") {
      hdk::hw::unhostJacket(std::exchange(control, nullptr));
    } else {
      ok = false;
    }
    std::cout << (ok ? "ok" : "error") << std::endl;
  }
  stopping = true;
  poller.join();
  server.stop();
  if (control) hdk::hw::unhostJacket(control);
  hdk::devices::DeviceManager::shutdownHost();
  return 0;
}
