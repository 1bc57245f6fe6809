// Data through the dial-up port's GPRS channel on the simulated 115200 baud
// line, in real time: Chanmux.dll started by the device manager on the
// simulated jacket, a GPRS session dialled through the PIN gate, and blocks
// written to the COM port and read back as the modem echoes them. The figure
// that matters is the payload rate as a fraction of what 27.010 basic framing
// allows with N1 = 31 (31 of every 37 octets on the line: 9652 octets/s).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "ChanmuxHost.h"
#include "DialUpRecords.h"
#include "InstallerKeys.h"
#include "TempDevice.h"
#include "driver/MuxControlCodes.h"
#include "win32/files.h"
#include "win32/kernel.h"

namespace chanmux {
namespace {

constexpr double kLineOctetsPerSecond = 11520.0;  // 115200 baud, 10 bits an octet
constexpr double kFramingLimit = kLineOctetsPerSecond * 31.0 / 37.0;
constexpr size_t kBlock = 4096;

bool control(HANDLE port, DWORD code) {
  DWORD returned = 0;
  return DeviceIoControl(port, code, nullptr, 0, nullptr, 0, &returned, nullptr);
}

bool writeAll(HANDLE port, const std::string& text) {
  DWORD written = 0;
  return WriteFile(port, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
}

// Reads until `count` octets came or none came for `stall`; `last` is when
// the last one arrived. An octet the line lost (the host left the UART's
// interrupt unserved past its FIFO) is counted as lost, not waited for.
size_t readCount(HANDLE port, size_t count, std::chrono::milliseconds stall,
                 std::chrono::steady_clock::time_point& last) {
  size_t total = 0;
  last = std::chrono::steady_clock::now();
  char buffer[1024];
  while (total < count && std::chrono::steady_clock::now() - last < stall) {
    DWORD n = 0;
    if (ReadFile(port, buffer, sizeof buffer, &n, nullptr) && n > 0) {
      total += n;
      last = std::chrono::steady_clock::now();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return total;
}

std::string readUntil(HANDLE port, const std::string& expected) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  char buffer[256];
  while (text.find(expected) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    DWORD n = 0;
    if (ReadFile(port, buffer, sizeof buffer, &n, nullptr) && n > 0) text.append(buffer, n);
    else std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return text;
}

// The argument is the line's slowdown: 1 runs it in real time, where a loaded
// host may leave the UART's interrupt unserved past its FIFO; 10 runs it at a
// tenth, where the figure shows the driver's own overhead.
void BM_GprsEchoThroughTheDialUpPort(benchmark::State& state) {
  hdk::testing::TempDevice device;
  const int slowdown = static_cast<int>(state.range(0));
  hdk::sim::SteadyClock realTime;
  testing::ChanmuxHost host(testing::ChanmuxHost::unlockedSim(slowdown), slowdown == 1 ? &realTime : nullptr);
  if (!host.isReady()) {
    state.SkipWithError("the driver did not start");
    return;
  }
  const auto record = testing::prvRecord(1, u"Provider");
  HANDLE prv = CreateFileW(u"\\Windows\\prv.dat", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(prv, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
  CloseHandle(prv);
  testing::setDeviceConfig(u"Provider", testing::devCfg(1, u"apn.provider.example"));

  HANDLE hdx2 = CreateFileW(u"HDX2:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (hdx2 == INVALID_HANDLE_VALUE || !control(hdx2, IOCTL_MPX_MODEM_RESTART) || !control(hdx2, IOCTL_MPX_ENABLE)) {
    state.SkipWithError("the multiplexer did not start");
    return;
  }
  HANDLE gate = CreateEventW(nullptr, FALSE, FALSE, u"EV_COM_PORT_OPEN");
  HANDLE success = CreateEventW(nullptr, FALSE, FALSE, u"EV_AUTH_SUCCESS");
  std::thread monitor([&] {
    if (WaitForSingleObject(gate, 30000) == WAIT_OBJECT_0) SetEvent(success);
  });
  HANDLE com = CreateFileW(u"COM5:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  monitor.join();
  if (com == INVALID_HANDLE_VALUE || !writeAll(com, "ATDGPRS1\r")) {
    state.SkipWithError("the dial-up port did not open");
    return;
  }
  const std::string answer = readUntil(com, "CONNECT");
  if (answer.find("CONNECT") == std::string::npos) {
    state.SkipWithError(("no GPRS session: " + answer).c_str());
    return;
  }

  std::string block(kBlock, '\0');
  for (size_t i = 0; i < kBlock; ++i) block[i] = static_cast<char>(i * 131 + 7);
  size_t echoed = 0;
  size_t lost = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::thread writer([&] { writeAll(com, block); });
    std::chrono::steady_clock::time_point last;
    const size_t n = readCount(com, kBlock, std::chrono::milliseconds(200 * slowdown), last);
    echoed += n;
    lost += kBlock - n;
    writer.join();
    seconds += std::chrono::duration<double>(last - start).count();
  }
  const double rate = seconds > 0 ? static_cast<double>(echoed) / seconds : 0;
  state.counters["payload_octets_per_s"] = rate;
  state.counters["fraction_of_framing_limit"] = rate / (kFramingLimit / slowdown);
  state.counters["echoed_octets"] = static_cast<double>(echoed);
  state.counters["lost_octets"] = static_cast<double>(lost);
  for (HANDLE handle : {com, hdx2, gate, success}) CloseHandle(handle);
}
BENCHMARK(BM_GprsEchoThroughTheDialUpPort)
    ->Arg(1)
    ->Arg(testing::SlowClock::kSlowdown)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace chanmux
