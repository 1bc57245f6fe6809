#include "hdk/ScreenSize.h"

#include <fstream>
#include <mutex>
#include <string>

#include "hdk/Device.h"

namespace hdk {
namespace {

constexpr const char* kDesktopScreenFile = "desktop-screen";

ScreenSize readScreen(const std::filesystem::path& folder) {
  ScreenSize size;
  std::ifstream in(folder / kDesktopScreenFile);
  int width = 0, height = 0;
  if (in >> width >> height && width >= 240 && height >= 320 && width <= 4096 && height <= 4096) {
    size = {width, height, true};
  }
  return size;
}

// Asked at every metric: read once per environment (a test may look at
// another environment's screen for a while).
std::mutex mutex;
std::filesystem::path folder;
ScreenSize size;

}  // namespace

ScreenSize screenSize() {
  std::lock_guard lock(mutex);
  const std::filesystem::path& now = deviceDirectory();
  if (now != folder) {
    folder = now;
    size = readScreen(folder);
  }
  return size;
}

bool makeDesktopScreen(const std::filesystem::path& where, int width, int height) {
  std::ofstream out(where / kDesktopScreenFile);
  out << width << " " << height << "\n";
  out.close();
  std::lock_guard lock(mutex);
  folder.clear();
  return static_cast<bool>(out);
}

}  // namespace hdk
