// The preferences file as it lies on the handheld's disk. Oracle: what is
// loaded from it and saved is what loading that saved file and saving gives
// again, so a file read once settles at once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "FileBytes.h"
#include "Folders.h"
#include "Preferences.h"
#include "TempDevice.h"
#include "win32/files.h"
#include "win32/kernel.h"

namespace {

// Looked up once: the path comes from the registry, a database transaction
// or two each time.
std::u16string preferencesPath;

ByteList loadAndSave() {
  GSM::Preferences::unload();
  GSM::Preferences::loadFile();
  GSM::Preferences::saveFile();
  return readFileBytes(preferencesPath.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The handheld lies in memory where it can: every save flushes the file
  // and its folder to the disk, which on a disk took most of an input's time.
  if (std::filesystem::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
  static hdk::testing::TempDevice device;
  std::u16string folder;
  for (const char16_t* part : {u"\\Program Files", u"\\Velmor", u"\\Phone"}) {
    folder += part;
    CreateDirectoryW(folder.c_str(), nullptr);
  }
  preferencesPath = GetFilePath(FILE_PREFERENCES);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!writeFileBytes(preferencesPath.c_str(), ByteList(data, data + size))) std::abort();
  const ByteList once = loadAndSave();
  const ByteList twice = loadAndSave();
  if (once != twice) std::abort();
  GSM::Preferences::unload();
  return 0;
}
