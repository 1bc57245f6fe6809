#include "hdk/IconStore.h"

#include <map>
#include <mutex>

namespace hdk::gdi {
namespace {

std::mutex gMutex;
std::map<HICON, std::shared_ptr<const IconPixels>> gIcons;
uintptr_t gNextIcon = 0x1C00;

}  // namespace

HICON keepIcon(IconPixels picture) {
  std::lock_guard lock(gMutex);
  gNextIcon += 4;
  HICON handle = reinterpret_cast<HICON>(gNextIcon);
  gIcons[handle] = std::make_shared<const IconPixels>(std::move(picture));
  return handle;
}

std::shared_ptr<const IconPixels> iconPixels(HICON icon) {
  std::lock_guard lock(gMutex);
  auto it = gIcons.find(icon);
  return it == gIcons.end() ? nullptr : it->second;
}

bool forgetIcon(HICON icon) {
  std::lock_guard lock(gMutex);
  return gIcons.erase(icon) != 0;
}

}  // namespace hdk::gdi
