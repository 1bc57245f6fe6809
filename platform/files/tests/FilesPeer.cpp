// A second process of the test's handheld: opens a CE path with the given
// access and share mode, reports it by creating <ready>, holds the file until
// <release> exists (at most a minute), then closes it. Exit code 0 = held and
// closed; otherwise the open's last error. Started with one argument, it only
// exits with that number as its exit code.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "hdk/Text.h"
#include "win32/files.h"

int main(int argc, char** argv) {
  if (argc == 2) return std::atoi(argv[1]);
  if (argc != 6) return 200;
  auto path = hdk::fromUtf8(argv[1]);
  DWORD access = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 0));
  DWORD share = static_cast<DWORD>(std::strtoul(argv[3], nullptr, 0));
  HANDLE file = CreateFileW(path.c_str(), access, share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
  std::filesystem::path ready(argv[4]), release(argv[5]);
  FILE* marker = std::fopen(ready.c_str(), "w");
  if (marker) std::fclose(marker);
  for (int i = 0; i < 6000 && !std::filesystem::exists(release); ++i) usleep(10000);
  CloseHandle(file);
  return 0;
}
