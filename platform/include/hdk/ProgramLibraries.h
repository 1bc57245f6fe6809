// Where a program of the handheld finds its libraries, as on the handheld:
// its own folder, then \Windows, then the platform's own libraries (the
// handheld's ROM). Programs and libraries carry no search path of their own;
// the process start hands these folders to the dynamic loader, and
// LoadLibrary looks in them for a bare name.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "win32/types.h"

namespace hdk {

// The folder of the platform's own shared library: the handheld's ROM.
std::filesystem::path romFolder();

// The host folders a program at `programCePath` finds its libraries in, in
// order. A program on a mounted volume has no host folder of its own there.
std::vector<std::filesystem::path> librarySearchFolders(std::u16string_view programCePath);

// Checks that every library of the handheld the ELF file `image` needs (and
// what those need in turn) is in one of `folders` and is a whole ELF file, as
// the loader would find it (an `image` that is no ELF file names none).
// ERROR_SUCCESS, or ERROR_MOD_NOT_FOUND /
// ERROR_BAD_EXE_FORMAT with `reason` naming the library and what is wrong.
DWORD checkNeededLibraries(const std::filesystem::path& image, const std::vector<std::filesystem::path>& folders,
                           std::u16string& reason);

}  // namespace hdk
