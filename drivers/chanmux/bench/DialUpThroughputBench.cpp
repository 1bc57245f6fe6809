// One AT exchange on the same real-time line, first bare (the multiplexer
// not started: the port reads and writes the parent port itself) and then
// through the multiplexer's AT channel; each against its line time, the
// octets it put on the line at 115200 baud.
//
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
#include "win32/serial.h"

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

// CONNECT comes on the AT channel before the carrier: data written before
// the port shows the carrier would go out on the AT channel.
bool carrierComes(HANDLE port) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  DWORD status = 0;
  while (GetCommModemStatus(port, &status) && !(status & MS_RLSD_ON)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return (status & MS_RLSD_ON) != 0;
}

constexpr double kOctetMs = 1000.0 / kLineOctetsPerSecond;
// A frame's flags, address, control, length and FCS around its information.
constexpr size_t kFrameOverhead = 6;
constexpr int kExchanges = 40;

struct Exchanges {
  double meanMs = 0;
  size_t answerOctets = 0;
  bool ok = false;
};

// "AT\r" and its answer, `count` times after a few to warm up; the answer is
// read as it comes (a read waits for a first octet).
Exchanges exchange(HANDLE port, int count) {
  static const std::string kCommand = "AT\r";
  Exchanges result;
  double totalMs = 0;
  for (int i = -3; i < count; ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (!writeAll(port, kCommand)) return result;
    std::string answer;
    char buffer[64];
    while (answer.find("OK\r\n") == std::string::npos) {
      DWORD n = 0;
      if (!ReadFile(port, buffer, sizeof buffer, &n, nullptr)) return result;
      if (n == 0 && std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) return result;
      answer.append(buffer, n);
    }
    if (i < 0) continue;
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    result.answerOctets = answer.size();
  }
  result.meanMs = totalMs / count;
  result.ok = true;
  return result;
}

void BM_AtExchangeThroughTheMultiplexer(benchmark::State& state) {
  hdk::testing::TempDevice device;
  hdk::sim::SteadyClock realTime;
  testing::ChanmuxHost host(testing::ChanmuxHost::unlockedSim(1), &realTime);
  if (!host.isReady()) {
    state.SkipWithError("the driver did not start");
    return;
  }
  // Before the multiplexer runs, MPX1: speaks for the parent port itself.
  HANDLE mpx = CreateFileW(u"MPX1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE hdx2 = CreateFileW(u"HDX2:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (mpx == INVALID_HANDLE_VALUE || hdx2 == INVALID_HANDLE_VALUE) {
    state.SkipWithError("MPX1: or HDX2: did not open");
    return;
  }
  testing::readsWaitForAFirstOctet(hdx2, 100);
  Exchanges bare, muxed;
  for (auto _ : state) {
    bare = exchange(mpx, kExchanges);
    if (!bare.ok || !control(hdx2, IOCTL_MPX_MODEM_RESTART) || !control(hdx2, IOCTL_MPX_ENABLE)) break;
    muxed = exchange(hdx2, kExchanges);
  }
  CloseHandle(hdx2);
  CloseHandle(mpx);
  if (!bare.ok || !muxed.ok) {
    state.SkipWithError(bare.ok ? "an exchange through the multiplexer did not complete"
                                : "an exchange on the bare line did not complete");
    return;
  }
  // One frame each way through the multiplexer: the answers fit in one.
  const double bareLineMs = static_cast<double>(3 + bare.answerOctets) * kOctetMs;
  const double muxLineMs = static_cast<double>(3 + muxed.answerOctets + 2 * kFrameOverhead) * kOctetMs;
  state.counters["bare_ms"] = bare.meanMs;
  state.counters["bare_line_ms"] = bareLineMs;
  state.counters["mux_ms"] = muxed.meanMs;
  state.counters["mux_line_ms"] = muxLineMs;
  state.counters["mux_beyond_line_ms"] = muxed.meanMs - muxLineMs;
  state.counters["ratio_mux_to_bare"] = muxed.meanMs / bare.meanMs;
}
BENCHMARK(BM_AtExchangeThroughTheMultiplexer)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
  if (!carrierComes(com)) {
    state.SkipWithError("the dial-up port never showed the carrier");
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
