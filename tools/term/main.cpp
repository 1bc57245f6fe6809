// hdk-term PORT: a terminal on a stream device of the running handheld
// ("COM9:", "HDX2:"). Lines typed go out ending in CR, as a modem expects;
// what the device sends is printed as it comes.
#include <atomic>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "hdk/Text.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/serial.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hdk-term PORT (for example COM9:)\n");
    return 2;
  }
  std::u16string name = hdk::fromUtf8(argv[1]);
  HANDLE port = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (port == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "cannot open %s (0x%x)\n", argv[1], static_cast<unsigned>(GetLastError()));
    return 1;
  }
  COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 0, 0};
  SetCommTimeouts(port, &timeouts);
  std::atomic<bool> done{false};
  std::thread reader([&] {
    char buffer[256];
    while (!done) {
      DWORD n = 0;
      if (!ReadFile(port, buffer, sizeof(buffer), &n, nullptr)) break;
      if (n) {
        std::fwrite(buffer, 1, n, stdout);
        std::fflush(stdout);
      } else {
        Sleep(20);
      }
    }
  });
  std::string line;
  while (std::getline(std::cin, line)) {
    line += '\r';
    DWORD n = 0;
    if (!WriteFile(port, line.data(), static_cast<DWORD>(line.size()), &n, nullptr)) break;
  }
  Sleep(300);  // the answer to the last line
  done = true;
  reader.join();
  CloseHandle(port);
  return 0;
}
