// What the host's file system does not keep for a file: its attributes
// (read-only, hidden, system, archive) and its settable creation time. Both
// travel with the file through renames, as extended attributes of the host
// file, and vanish with it.
#pragma once

#include <optional>

#include "win32/types.h"

namespace hdk::files {

// The attributes a file keeps (directory and normal are derived, not kept).
inline constexpr DWORD kKeptAttributes = 0x00000001u | 0x00000002u | 0x00000004u | 0x00000020u | 0x00000100u;

// 0 when the file has none recorded.
DWORD storedAttributes(int fd);
bool storeAttributes(int fd, DWORD attributes);
DWORD storedAttributesAt(const char* hostPath);
bool storeAttributesAt(const char* hostPath, DWORD attributes);

std::optional<FILETIME> storedCreationTime(int fd);
bool storeCreationTime(int fd, const FILETIME& time);

}  // namespace hdk::files
