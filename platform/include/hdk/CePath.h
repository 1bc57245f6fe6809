// CE paths ("\Windows\Start Menu\Halcyon Deck.lnk") onto the handheld's fs/
// folder: rooted at "\", backslash-separated, each component found without
// regard to case and created with the case given. No path leaves fs/.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "win32/types.h"

namespace hdk {

struct ResolvedPath {
  std::filesystem::path host;  // where the path is on the host
  bool exists = false;         // the path names something that exists
  bool isDirectory = false;    // ... and it is a folder
  bool isRoot = false;         // the path is "\" itself
};

// ERROR_SUCCESS when every folder on the way exists (the last component may
// be missing: exists tells); otherwise ERROR_PATH_NOT_FOUND (a folder on the
// way is missing or is a file), ERROR_ACCESS_DENIED (".." above the root, or a
// link), ERROR_INVALID_NAME (a character no file name may hold) or
// ERROR_FILENAME_EXCED_RANGE (MAX_PATH characters or more, or a component over
// 255). '/' separates like '\'; a path without the leading '\' is taken from
// the root, as the handheld has no current folder.
DWORD resolveCePath(std::u16string_view cePath, ResolvedPath& out);

// The CE path of a host path inside the object store, if it is inside.
bool toCePath(const std::filesystem::path& host, std::u16string& cePath);

// Device names ("COM1:", "HDX2:") are not files.
bool isDeviceName(std::u16string_view name);

}  // namespace hdk
