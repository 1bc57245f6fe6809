// CE paths of libraries inside the handheld's object store. A stand-in until
// the files piece offers the object store's own path resolution; only the two
// conversions the loader needs.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace hdk::resources {

// "\Velmor Disk\Voice.hdm" -> <handheld>/fs/Velmor Disk/Voice.hdm, each part
// matched against the existing names ignoring case.
std::filesystem::path hostPathForCePath(std::u16string_view cePath);

// The CE path of a host file: its place under the object store, or, for a
// program or library outside it (a build folder), \Windows and its file name,
// where the handheld keeps its built-in programs.
std::u16string cePathForHostPath(const std::filesystem::path& host);

}  // namespace hdk::resources
