/*
 * Builds a simulated handheld for one of three routes and lets tests reach its modem directly or
 * through a port. The constructor prepares the clock and libraries, then either hosts the jacket
 * itself and waits for COM4:, or leaves that to ChanmuxHost and switches the modem to
 * multiplexing. ready_ turns true only at the end of a route, so an early return leaves a bench
 * that reports not ready.
 */
#include "FlashBench.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "DeviceManager.h"
#include "hdk/Clock.h"
#include "hdk/Device.h"
#include "hdk/JacketHardware.h"
#include "win32/devices.h"
#include "win32/files.h"
#include "win32/registry.h"
#include "win32/serial.h"

namespace firmware::testing {
namespace {

using namespace std::chrono_literals;

// The size counts the terminating null, as REG_SZ data needs: "COM" is stored as 4 units, 8 bytes.
void setText(HKEY key, const char16_t* name, const std::u16string& text) {
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 DWORD((text.size() + 1) * sizeof(char16_t)));
}

// The modem's steps in line time, short against the tools' waits in the layer's.
hdk::sim::ModemSettings benchModem() { return chanmux::testing::ChanmuxHost::unlockedSim(4); }

// The GSM library's attempts at restarting the modem into 27.010 mode.
constexpr int kLibraryStartAttempts = 2;

// These values are line time, which clock_ runs at half speed: a wakeWindow of 150 ms lasts about
// 300 ms on the host.
void shortenBootSteps(hdk::sim::Modem& modem) {
  auto& timings = modem.bootLoader().timings();
  timings.wakeWindow = std::chrono::milliseconds(150);
  timings.preloaderStart = std::chrono::milliseconds(10);
  timings.eraseTime = std::chrono::milliseconds(50);
}

}  // namespace

FlashBench::FlashBench(Route route) : route_(route), clock_(2) {
  setenv("HDK_CLOCK_SCALE", route == Route::Multiplexer ? "2" : "4", 1);
  hdk::clock::useScaledClock();
  const auto windows = device_.path() / "fs" / "Windows";
  std::filesystem::create_directories(windows);
  std::filesystem::create_directories(device_.path() / "fs" / "Temp");
  // The handheld maker's utility library is on every handheld.
  std::filesystem::copy_file(HOSTUTIL_DLL_PATH, windows / "hostutil.dll");
  // Neither jacket_ nor mux_ is made on this route, so jacket() and withModem() must not be called
  // on it.
  if (route == Route::NoJacket) {
    hdk::devices::DeviceManager::host();
    ready_ = true;
    return;
  }
  if (route == Route::Multiplexer) {
    mux_ = std::make_unique<chanmux::testing::ChanmuxHost>(benchModem(), &clock_);
    if (!mux_->isReady()) return;
    // Must come before startMultiplexer(), whose modem restart would otherwise run with the
    // default timings.
    mux_->jacket().withModem(shortenBootSteps);
    ready_ = startMultiplexer();
    return;
  }
  std::filesystem::copy_file(PCSERIAL_DLL_PATH, windows / "pcserial.dll");
  std::filesystem::copy_file(PCMCIA_DLL_PATH, windows / "pcmcia.dll");
  // The key has to exist before the card loader starts below. Prefix "COM" and Index 4 together
  // give COM4:, a name the listener, portName() and askModem() spell out, so a change here must
  // reach them too.
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\PCMCIA\\Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70", 0, nullptr, 0,
                  KEY_ALL_ACCESS, nullptr, &key, nullptr);
  setText(key, u"Prefix", u"COM");
  setText(key, u"Dll", u"pcserial.dll");
  DWORD index = 4;
  RegSetValueExW(key, u"Index", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&index), sizeof index);
  RegCloseKey(key);

  auto& manager = hdk::devices::DeviceManager::host();
  // The card's driver is in place once its port's arrival is announced (the
  // name is taken while its Init still runs).
  manager.setPortListener([this](bool arrival, const std::u16string& name) {
    if (arrival && name == u"COM4:") portArrived_ = true;
  });
  jacket_ = std::make_shared<hdk::hw::SimulatedJacket>(clock_, benchModem());
  jacket_->withModem(shortenBootSteps);
  control_ = hdk::hw::hostJacket(jacket_);
  if (!control_) return;
  loader_ = std::make_unique<hdk::hw::CardDriverLoader>(manager);
  // Polling on its own thread keeps the jacket served while the constructor waits below and while
  // a test blocks in a port call.
  poller_ = std::thread([this] {
    while (!stopping_) {
      jacket_->poll();
      std::this_thread::sleep_for(2ms);
    }
  });
  // Waits at most 1000 times 10 ms, about ten seconds of host time; without the arrival ready_
  // stays false.
  for (int i = 0; i < 1000 && !portArrived_; ++i) std::this_thread::sleep_for(10ms);
  ready_ = portArrived_;
}

FlashBench::~FlashBench() {
  // The poller is joined first because it dereferences jacket_. The listener captures this, so it
  // is removed before the members go, and the loader is released while the device manager still
  // exists.
  stopping_ = true;
  if (poller_.joinable()) poller_.join();
  mux_.reset();
  if (loader_) hdk::devices::DeviceManager::host().setPortListener(nullptr);
  loader_.reset();
  if (control_) hdk::hw::unhostJacket(control_);
  jacket_.reset();
  hdk::devices::DeviceManager::shutdownHost();
}

hdk::hw::SimulatedJacket& FlashBench::jacket() { return mux_ ? mux_->jacket().jacket() : *jacket_; }

// As the main program leaves it: the modem restarted into 27.010 mode and the
// channels open, tried as often as the GSM library tries at its start.
bool FlashBench::startMultiplexer() {
  HANDLE port = CreateFileW(u"HDX1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (port == INVALID_HANDLE_VALUE) return false;
  bool ok = false;
  for (int attempt = 0; attempt < kLibraryStartAttempts && !ok; ++attempt) {
    DWORD returned = 0;
    // The second request is sent only when the first succeeded, and a failed attempt repeats both.
    ok = DeviceIoControl(port, 0x08002023, nullptr, 0, nullptr, 0, &returned, nullptr) &&
         DeviceIoControl(port, 0x08002003, nullptr, 0, nullptr, 0, &returned, nullptr);
  }
  CloseHandle(port);
  return ok && withModem([](hdk::sim::Modem& modem) { return modem.multiplexed(); });
}

void writeDeviceFile(const std::u16string& cePath, const std::vector<uint8_t>& bytes) {
  HANDLE file = CreateFileW(cePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

std::string FlashBench::revisionAfterBoot() {
  for (int i = 0; i < 1000; ++i) {
    if (withModem([](hdk::sim::Modem& m) { return !m.bootLoader().firmwareMayStart(); })) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return withModem([](hdk::sim::Modem& m) { return m.core().settings.firmwareRevision; });
}

std::string FlashBench::askModem(const std::string& command) {
  HANDLE port = CreateFileW(route_ == Route::Multiplexer ? u"HDX2:" : u"COM4:", GENERIC_READ | GENERIC_WRITE, 0,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (port == INVALID_HANDLE_VALUE) return {};
  // With these timeouts ReadFile returns at once with whatever has arrived, even nothing, so the
  // loop keeps control of its deadline.
  COMMTIMEOUTS immediate{MAXDWORD, 0, 0, 0, 0};
  SetCommTimeouts(port, &immediate);
  std::string answer;
  DWORD written = 0;
  if (WriteFile(port, command.data(), DWORD(command.size()), &written, nullptr) && written == command.size()) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // The whole answer is searched each time, so a result split between reads, such as "\r\nO" and
    // then "K\r\n", is still found.
    while (std::chrono::steady_clock::now() < deadline && answer.find("\r\nOK\r\n") == std::string::npos &&
           answer.find("\r\nERROR\r\n") == std::string::npos) {
      char buffer[256];
      DWORD n = 0;
      if (ReadFile(port, buffer, sizeof buffer, &n, nullptr) && n > 0)
        answer.append(buffer, n);
      else
        std::this_thread::sleep_for(10ms);
    }
  }
  CloseHandle(port);
  return answer;
}

}  // namespace firmware::testing
