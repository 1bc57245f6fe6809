// The desktop's firmware run in small, as a process of the desktop side: the
// link to the joined handheld, Flasher.dll staged and its functions called,
// the flasher and its images written in blocks to "\Temp", the flasher run.
// Arguments: Flasher.dll, Flasher.exe, preloader image, firmware image and
// the flasher's language file for a handheld that is not in English (files of
// the desktop). Prints one line per step; the exit code is the flasher's, or
// 100 + the step that failed.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/rapi.h"

namespace {

constexpr char16_t kLibrary[] = u"\\Temp\\Flasher.Dll";
constexpr DWORD kChunk = 10000;

std::vector<uint8_t> readDesktopFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

bool writeRemote(const std::u16string& path, const std::vector<uint8_t>& bytes) {
  HANDLE file = CeCreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  size_t at = 0;
  bool ok = true;
  do {
    DWORD count = DWORD(std::min<size_t>(kChunk, bytes.size() - at));
    DWORD written = 0;
    ok = CeWriteFile(file, bytes.data() + at, count, &written, nullptr) && written == count;
    at += count;
  } while (ok && at < bytes.size());
  return CeCloseHandle(file) && ok;
}

HRESULT invoke(const char16_t* function, const std::vector<uint8_t>& input = {}) {
  BYTE* block = nullptr;
  if (!input.empty()) {
    block = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, input.size()));
    std::memcpy(block, input.data(), input.size());
  }
  DWORD size = 0;
  BYTE* reply = nullptr;
  HRESULT result = CeRapiInvoke(kLibrary, function, DWORD(input.size()), block, &size, &reply, nullptr, 0);
  if (reply) LocalFree(reply);
  return result;
}

void putPath(std::vector<uint8_t>& block, size_t at, const std::u16string& path) {
  for (size_t i = 0; i < path.size(); ++i) {
    block[at + 2 * i] = uint8_t(path[i]);
    block[at + 2 * i + 1] = uint8_t(path[i] >> 8);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc != 6) return 2;
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  RAPIINIT init{sizeof(RAPIINIT), ready, E_FAIL};
  if (CeRapiInitEx(&init) != S_OK || WaitForSingleObject(ready, 8192) != WAIT_OBJECT_0) return 101;
  std::printf("linked\n");
  SYSTEM_POWER_STATUS_EX power{};
  if (!CeGetSystemPowerStatusEx(&power, TRUE) || power.ACLineStatus != AC_LINE_ONLINE) return 102;
  if (!writeRemote(kLibrary, readDesktopFile(argv[1]))) return 103;
  HRESULT port = invoke(u"RIsPortAvailable");
  std::printf("port available %d\n", int(port));
  if (port <= 0) return 104;
  const HRESULT language = invoke(u"RGetLanguage");
  std::printf("language %d\n", int(language));
  auto flasher = readDesktopFile(argv[2]);
  auto preloader = readDesktopFile(argv[3]);
  auto firmware = readDesktopFile(argv[4]);
  std::vector<uint8_t> languageFile;
  if (language > 0) languageFile = readDesktopFile(argv[5]);
  const DWORD total = DWORD(flasher.size() + preloader.size() + firmware.size() + languageFile.size());
  std::vector<uint8_t> pair(8);
  std::memcpy(pair.data(), &total, 4);
  const DWORD program = 900000;
  std::memcpy(pair.data() + 4, &program, 4);
  if (invoke(u"RAdjustMemoryPool", pair) != 0) return 105;
  if (!writeRemote(u"\\Temp\\HD Firmware.exe", flasher) || !writeRemote(u"\\Temp\\Preloader.bin", preloader) ||
      !writeRemote(u"\\Temp\\Firmware.adi", firmware))
    return 106;
  if (!languageFile.empty()) {
    if (!writeRemote(u"\\Temp\\HD FirmwareLang.dll", languageFile)) return 107;
    std::printf("language file staged\n");
  }
  std::printf("staged\n");
  std::vector<uint8_t> paths(1044, 0);
  putPath(paths, 0, u"\\Temp\\HD Firmware.exe");
  putPath(paths, 522, u"\\Temp\\HD FirmwareLang.dll");
  HRESULT result = invoke(u"RExecuteFirmwareUpdater", paths);
  std::printf("flasher ended %d (link 0x%x, handheld error %u)\n", int(result), unsigned(CeRapiGetError()),
              unsigned(CeGetLastError()));
  CeDeleteFile(kLibrary);
  CeRapiUninit();
  return int(result);
}
