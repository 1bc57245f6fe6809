// A second process of the Chanmux.dll tests, as RadioCore is one: opens HDX2:
// and HDX1: through the device manager's socket, brings the multiplexer up,
// runs "AT" on HDX2: and waits for "RING" on HDX1:. It tells the test what it
// saw on stdout; its exit code says where it stopped.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "driver/MuxControlCodes.h"
#include "win32/devices.h"
#include "win32/files.h"
#include "win32/kernel.h"

namespace {

using namespace std::chrono_literals;

void say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

bool control(HANDLE port, DWORD code) {
  DWORD returned = 0;
  return DeviceIoControl(port, code, nullptr, 0, nullptr, 0, &returned, nullptr);
}

bool readUntil(HANDLE port, const std::string& expected) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < deadline) {
    char buffer[256];
    DWORD n = 0;
    if (ReadFile(port, buffer, sizeof buffer, &n, nullptr) && n > 0) text.append(buffer, n);
    else std::this_thread::sleep_for(20ms);
    if (text.find(expected) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "hold") {
    // Holds HDX2:'s access until the test kills the process.
    HANDLE held = CreateFileW(u"HDX2:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (held == INVALID_HANDLE_VALUE) return 2;
    say("opened");
    std::this_thread::sleep_for(60s);
    return 7;
  }
  HANDLE hdx2 = CreateFileW(u"HDX2:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE hdx1 = CreateFileW(u"HDX1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (hdx2 == INVALID_HANDLE_VALUE || hdx1 == INVALID_HANDLE_VALUE) return 2;
  if (!control(hdx2, chanmux::IOCTL_MPX_MODEM_RESTART) || !control(hdx2, chanmux::IOCTL_MPX_ENABLE)) return 3;
  DWORD written = 0;
  if (!WriteFile(hdx2, "AT\r", 3, &written, nullptr) || written != 3) return 4;
  if (!readUntil(hdx2, "\r\nOK\r\n")) return 5;
  say("OK");
  if (!readUntil(hdx1, "RING")) return 6;
  say("RING");
  CloseHandle(hdx1);
  CloseHandle(hdx2);
  return 0;
}
