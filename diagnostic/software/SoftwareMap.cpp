#include "SoftwareMap.h"

#include <algorithm>
#include <array>

#include "Folders.h"
#include "hdk/Text.h"
#include "win32/files.h"

namespace diagnostic {
namespace {

constexpr size_t kMaxLineChars = 256;
constexpr DWORD kReadChunkBytes = 64 * 1024;

std::u16string_view trimmed(std::u16string_view text) {
  const auto isSpace = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool startsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && hdk::equalsNoCase(text.substr(0, prefix.size()), prefix);
}

// The rest after a prefix stays inside its folder and names a file there:
// a backslash and then names without a drive or device colon, without "."
// or ".." steps.
bool staysInFolder(std::u16string_view rest) {
  if (rest.size() < 2 || rest.front() != u'\\') return false;
  if (rest.find_first_of(u":*?\"<>|/") != std::u16string_view::npos) return false;
  size_t start = 1;
  while (start <= rest.size()) {
    const size_t end = std::min(rest.find(u'\\', start), rest.size());
    const auto part = rest.substr(start, end - start);
    if (part.empty() || part == u"." || part == u"..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::vector<std::u16string> softwareMapLines(std::span<const uint8_t> map) {
  std::vector<std::u16string> lines;
  std::u16string line;
  const auto finish = [&] {
    if (!line.empty() && line.front() != u'#') lines.push_back(line);
    line.clear();
  };
  for (size_t i = 0; i < map.size(); ++i) {
    const uint8_t byte = map[i];
    if (byte == '\r' || byte == '\n') {
      // CR LF is one line end; a lone CR or a lone LF ends a line too, so a
      // map written with other line ends is checked rather than passed.
      if (byte == '\r' && i + 1 < map.size() && map[i + 1] == '\n') ++i;
      finish();
    } else if (line.size() < kMaxLineChars) {
      line.push_back(static_cast<char16_t>(byte));
    }
  }
  finish();
  return lines;
}

std::optional<std::u16string> resolveSoftwareLine(std::u16string_view line, const SoftwareFolders& folders) {
  line = trimmed(line);
  const std::array<std::pair<std::u16string_view, const std::u16string*>, 3> prefixes = {{
      {u"[JACKET_DIR]", &folders.jacket},
      {u"[WINDOWS_DIR]", &folders.windows},
      {u"[INSTALL_DIR]", &folders.install},
  }};
  for (const auto& [prefix, folder] : prefixes) {
    if (!startsWithNoCase(line, prefix)) continue;
    const auto rest = line.substr(prefix.size());
    if (folder->empty() || !staysInFolder(rest)) return std::nullopt;
    return *folder + std::u16string(rest);
  }
  return std::nullopt;
}

int CheckSoftware(const std::u16string& mapPath, const SoftwareFolders& folders) {
  HANDLE file = CreateFileW(mapPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return kSoftwareMapUnreadable;
  // The whole map is checked however long it is: a file named past any fixed
  // read size would otherwise pass unchecked.
  std::vector<uint8_t> map;
  for (;;) {
    const size_t had = map.size();
    map.resize(had + kReadChunkBytes);
    DWORD read = 0;
    if (!ReadFile(file, map.data() + had, kReadChunkBytes, &read, nullptr)) {
      CloseHandle(file);
      return kSoftwareMapUnreadable;
    }
    map.resize(had + read);
    if (read == 0) break;
  }
  CloseHandle(file);
  for (const auto& line : softwareMapLines(map)) {
    const auto path = resolveSoftwareLine(line, folders);
    if (!path) return kSoftwareFileMissing;
    HANDLE named = CreateFileW(path->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    if (named == INVALID_HANDLE_VALUE) return kSoftwareFileMissing;
    CloseHandle(named);
  }
  return kSoftwareComplete;
}

int CheckSoftware() {
  const SoftwareFolders folders{GetFolderPath(FOLDER_JACKET), GetFolderPath(FOLDER_WINDOWS),
                                GetFolderPath(FOLDER_PROGRAM)};
  return CheckSoftware(folders.jacket + u"\\package.txt", folders);
}

}  // namespace diagnostic
