// The desktop updater's check of its own file at start, and the services
// that read the program's file name and version block.
#pragma once

#include <memory>
#include <string>

#include "PackageDigest.h"
#include "win32/modules.h"
#include "win32/types.h"

namespace desktop {

// The program's full file name in the ANSI code page; empty with
// ERROR_NOT_ENOUGH_MEMORY when it cannot be had.
std::string GetModuleFilePath();

// Whether the check could be made (else the last error says why); `matches`
// tells whether the stored digest is the file's. Without `path`, the
// program's own file.
bool VerifyPackageDigest(bool* matches, LPCWSTR path = nullptr);

// The product version "%d.%d.%d.%d" from the fixed part of the version block
// (id 1); null with the platform's error.
LPCWSTR GetVersionText(HMODULE module = nullptr);

// The value of "ProductVersion" in the first string table of a version block;
// empty when the block has none or is malformed.
std::u16string ProductVersionOfBlock(const uint8_t* block, size_t size);
// The same for the program's own version block.
std::u16string GetProductVersionText(HMODULE module = nullptr);

}  // namespace desktop
