// Another process of the handheld on the card's serial port:
// pcserial_test_client <port> <line>: opens the port, sends the line with a
// carriage return and prints what comes back until a final result ("OK" or
// "ERROR") or five seconds of the layer's time. Exits 0 on "OK".
#include <cstdio>
#include <string>

#include "hdk/Clock.h"
#include "hdk/Text.h"
#include "win32/files.h"
#include "win32/serial.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::u16string port = hdk::fromUtf8(argv[1]);
  HANDLE h = CreateFileW(port.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 3;
  DCB dcb{};
  if (!GetCommState(h, &dcb)) return 4;
  dcb.BaudRate = CBR_115200;
  if (!SetCommState(h, &dcb)) return 5;
  COMMTIMEOUTS timeouts{50, 0, 200, 0, 0};
  if (!SetCommTimeouts(h, &timeouts)) return 6;
  std::string line = std::string(argv[2]) + "\r";
  DWORD n = 0;
  if (!WriteFile(h, line.data(), DWORD(line.size()), &n, nullptr) || n != line.size()) return 7;
  std::string heard;
  uint64_t deadline = hdk::clock::now() + 5000;
  while (hdk::clock::now() < deadline && heard.find("OK\r\n") == std::string::npos &&
         heard.find("ERROR\r\n") == std::string::npos) {
    char buffer[64];
    if (!ReadFile(h, buffer, sizeof buffer, &n, nullptr)) return 8;
    heard.append(buffer, n);
  }
  std::printf("%s", heard.c_str());
  CloseHandle(h);
  return heard.find("OK\r\n") != std::string::npos ? 0 : 1;
}
