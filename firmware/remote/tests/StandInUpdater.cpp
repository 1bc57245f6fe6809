// Staged as "\Temp\HD Firmware.exe" by the remote-function tests: ends with
// the exit code written in "\Temp\exit-code.txt" and notes that it ran.
#include <cstdlib>
#include <string>

#include "win32/files.h"

int main() {
  char text[16] = {};
  DWORD done = 0;
  HANDLE file = CreateFileW(u"\\Temp\\exit-code.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    ReadFile(file, text, sizeof text - 1, &done, nullptr);
    CloseHandle(file);
  }
  HANDLE ran = CreateFileW(u"\\Temp\\updater-ran.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(ran);
  return std::atoi(text);
}
