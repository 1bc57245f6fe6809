// The object store's root folder, laid out as a fresh handheld's on first use.
#pragma once

#include <filesystem>

namespace hdk::files {

// The handheld's fs/ folder; when it does not exist yet it is made complete
// with the folders every handheld starts with, in one step, so that no
// process sees a half-made store.
std::filesystem::path objectStore();

}  // namespace hdk::files
