// The program folder of the handheld's language, as the installer makes it:
// the library keeps its call history there.
#pragma once

#include <string>

#include "Folders.h"
#include "win32/files.h"

inline void makeProgramFolder() {
  const std::u16string program = GetFolderPath(FOLDER_PROGRAM);
  for (size_t end = program.find(u'\\', 1);; end = program.find(u'\\', end + 1)) {
    CreateDirectoryW(program.substr(0, end).c_str(), nullptr);
    if (end == std::u16string::npos) break;
  }
}
