// Phone-book entries as registry keys: each property a named value of the
// entry's key, so an entry's record never depends on the structure's layout
// and other programs' values beside it stay untouched. Every call answers a
// RAS or registry error code (0 for success).
#pragma once

#include <string>
#include <vector>

#include "win32/ras.h"

namespace hdk::ras {

std::u16string entryKeyPath(const std::u16string& name);
// A key counts as an entry once the book has written its properties there.
bool entryExists(const std::u16string& name);
std::vector<std::u16string> entryNames();

DWORD writeEntry(const std::u16string& name, const RASENTRY& entry, const BYTE* deviceInfo, DWORD deviceInfoSize);
// The entry's properties (dwSize set, texts terminated) and device information.
DWORD readEntry(const std::u16string& name, RASENTRY& entry, std::vector<BYTE>& deviceInfo);
// The new name must be free unless it differs from the old only in case.
DWORD renameEntry(const std::u16string& oldName, const std::u16string& newName);
DWORD deleteEntry(const std::u16string& name);

}  // namespace hdk::ras
