#include "CePaths.h"

#include "hdk/Text.h"
#include "hdk/Device.h"

namespace hdk::resources {

std::filesystem::path hostPathForCePath(std::u16string_view cePath) {
  std::filesystem::path host = objectStoreRoot();
  size_t start = 0;
  while (start <= cePath.size()) {
    size_t end = cePath.find(u'\\', start);
    if (end == std::u16string_view::npos) end = cePath.size();
    std::u16string_view part = cePath.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == u".") continue;
    std::filesystem::path next = host / hdk::toUtf8(part);
    std::error_code ec;
    if (!std::filesystem::exists(next, ec)) {
      for (const auto& child : std::filesystem::directory_iterator(host, ec)) {
        if (hdk::equalsNoCase(hdk::fromUtf8(child.path().filename().string()), part)) {
          next = child.path();
          break;
        }
      }
    }
    host = next;
  }
  return host;
}

std::u16string cePathForHostPath(const std::filesystem::path& host) {
  std::error_code ec;
  auto root = std::filesystem::weakly_canonical(objectStoreRoot(), ec);
  auto file = std::filesystem::weakly_canonical(host, ec);
  auto relative = file.lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") {
    return u"\\Windows\\" + hdk::fromUtf8(host.filename().string());
  }
  std::u16string ce;
  for (const auto& part : relative) ce += u"\\" + hdk::fromUtf8(part.string());
  return ce;
}

}  // namespace hdk::resources
