// One search of FindFirstFileW and its kin: the entries found when it started,
// handed out one by one; FindClose ends it.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "hdk/Handles.h"
#include "win32/files.h"

namespace hdk::files {

struct Search : hdk::HandleObject {
  std::vector<WIN32_FIND_DATAW> found;
  size_t next = 0;
  std::mutex mutex;
};

// Fills `data` for the entry at `host` named `name`; false for links and
// entries that cannot be described.
bool describe(const std::filesystem::path& host, const std::u16string& name, WIN32_FIND_DATAW& data);

// A handle on `found` (not empty) in the order of the names without regard
// to case, with the first entry copied to `first`.
HANDLE startSearch(std::vector<WIN32_FIND_DATAW> found, LPWIN32_FIND_DATAW first);

}  // namespace hdk::files
