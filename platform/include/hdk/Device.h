// The simulated handheld a process belongs to: a directory named by the
// environment variable HALCYON_DEVICE (default var/device under the working
// directory). Everything the handheld keeps — its files under fs/, its registry,
// its named objects — lives below it, so two handhelds never meet.
#pragma once

#include <filesystem>

namespace hdk {

// The handheld's directory, created on first use. Read once per process; tests
// that switch handhelds call resetDeviceDirectory() after changing the variable.
const std::filesystem::path& deviceDirectory();

// The object store's root (the handheld's "\").
std::filesystem::path objectStoreRoot();

// Forgets the cached directory so that the next call reads HALCYON_DEVICE again.
void resetDeviceDirectory();

// The handheld in `directory` is gone (a test's temporary one): what this
// process attached of it, its kernel object table, is let go.
void forgetDevice(const std::filesystem::path& directory);

}  // namespace hdk
