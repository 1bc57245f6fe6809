#include "hdk/Clipboard.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "hdk/Device.h"

namespace hdk::clipboard {
namespace {

std::filesystem::path clipboardFile() { return deviceDirectory() / "clipboard.utf16"; }

}  // namespace

bool setText(const std::u16string& text) {
  // Written beside and then renamed over the old one: a reader in another
  // process sees the old text or the new one, never half of it.
  const std::filesystem::path target = clipboardFile();
  std::filesystem::path temporary = target;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    for (char16_t unit : text) {
      const char bytes[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
      out.write(bytes, 2);
    }
    if (!out) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  return !error;
}

std::optional<std::u16string> text() {
  std::ifstream in(clipboardFile(), std::ios::binary);
  if (!in) return std::nullopt;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::u16string units;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return units;
}

}  // namespace hdk::clipboard
