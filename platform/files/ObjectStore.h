// The object store's root folder, with the folders every handheld starts with.
#pragma once

#include <filesystem>

namespace hdk::files {

// The handheld's fs/ folder. The first use on a handheld makes the standard
// folders (also when a tool already put files into fs/); once that is done, a
// marker in the handheld's directory keeps a folder the user removed removed.
std::filesystem::path objectStore();

}  // namespace hdk::files
