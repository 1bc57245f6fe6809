// The software and firmware runs. Each ends with exactly one final report:
// status 7, or one WM_UPDATE_ERROR; on the way out the staged Flasher.dll is
// deleted and the connection closed.
#include <memory>
#include <new>
#include <string>

#include "Exceptions.h"
#include "Log.h"
#include "UpdateEngine.h"
#include "win32/errors.h"
#include "win32/kernel.h"
#include "win32/rapi.h"
#include "win32/system.h"

namespace {

constexpr DWORD kFirstPause = 512;
constexpr DWORD kFinalPause = 8192;
constexpr UINT kFlasherDllId = 132;
constexpr UINT IDS_STAGING_FOLDER = 136;
constexpr UINT IDS_LANGUAGE_FILE = 138;
constexpr BYTE kUnknownAcStatus = 255;

struct SoftwareParams {
  HWND page;
  CDataSource* flasherDll;
  CDataSource* files;
  HANDLE cancel;
};

struct FirmwareParams {
  HWND page;
  CDataSource* flasherDll;
  std::string flasherPath, preloaderPath, firmwarePath;
  CDataSource *flasherExe, *preloader, *firmware;
  HANDLE cancel;
  HMODULE module;
};

// A run's failure: the code to report and the extra value.
struct Failure {
  DWORD code;
  WPARAM extra = 0;
};

class Run {
 public:
  Run(HWND page, HANDLE cancel) : page_(page), helper_(cancel) {}

  void Status(WPARAM code, LPARAM count = 0) { SendMessageW(page_, WM_UPDATE_STATUS, code, count); }
  void Info(WPARAM kind, LPARAM value) { SendMessageW(page_, WM_UPDATE_INFO, kind, value); }
  void Report(const Failure& failure) { SendMessageW(page_, WM_UPDATE_ERROR, failure.extra, LPARAM(failure.code)); }
  static Failure LastError() { return {GetLastError() ? GetLastError() : DWORD(UPDATE_E_GENERAL)}; }
  static Failure RemoteError() {
    DWORD error = GetRapiError();
    return {error ? error : DWORD(UPDATE_E_GENERAL)};
  }

  // Steps 1 to 4 of both runs: the connection and the power on both sides.
  bool Begin(Failure* failure) {
    Status(STATUS_CONNECTING);
    if (!session_.Connect()) {
      RemapLastError(ERROR_TIMEOUT, UPDATE_E_NO_CONNECTION);
      *failure = LastError();
      return false;
    }
    return true;
  }
  bool CheckPower(Failure* failure) {
    Status(STATUS_CHECKING);
    SYSTEM_POWER_STATUS_EX desktop{};
    // A desktop that cannot say (no such call, or an unknown line status) is
    // taken as on line: only a known battery run is refused.
    if (!GetSystemPowerStatusEx(&desktop, TRUE)) {
      if (GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) {
        *failure = LastError();
        return false;
      }
    } else if (desktop.ACLineStatus != AC_LINE_ONLINE && desktop.ACLineStatus != kUnknownAcStatus) {
      *failure = {UPDATE_E_DESKTOP_POWER, desktop.ACLineStatus};
      return false;
    }
    LogLine(u"Checking line status");
    BYTE handheld = 0;
    if (!GetDeviceAcLineStatus(&handheld)) {
      *failure = {UPDATE_E_NO_POWER_STATUS};
      return false;
    }
    if (handheld != AC_LINE_ONLINE) {
      *failure = {UPDATE_E_HANDHELD_POWER, handheld};
      return false;
    }
    return true;
  }
  bool Pause(DWORD ms, Failure* failure) {
    if (helper_.WaitCancel(ms)) return true;
    *failure = LastError();
    return false;
  }
  bool InstallHelper(CDataSource* flasherDll, Failure* failure) {
    DWORD count = 0;
    flasherDll->Rewind();
    const BYTE* bytes = flasherDll->GetData(&count, -1);
    if (!bytes || count == 0 || !helper_.Install(bytes, count)) {
      *failure = LastError();
      return false;
    }
    return true;
  }
  bool FlashDisk(std::string* path, Failure* failure) {
    *path = GetFlashDiskPath(true);
    if (!path->empty()) return true;
    *failure = {UPDATE_E_NO_JACKET};
    return false;
  }

 private:
  HWND page_;
  // Destroyed in reverse order: the staged library goes before the connection.
  CRapiSession session_;
  CRemoteHelper helper_;
};

bool allBytes(CDataSource* source, const BYTE** bytes, DWORD* count) {
  source->Rewind();
  *bytes = source->GetData(count, -1);
  return *bytes != nullptr && *count > 0;
}

std::u16string wideOf(const std::string& ansi) {
  CWideText text;
  return text.Set(ansi.c_str()) && text.Get() ? std::u16string(text.Get()) : std::u16string();
}

bool softwareRun(Run& run, const SoftwareParams& p, Failure* failure) {
  if (!run.Begin(failure) || !run.Pause(kFirstPause, failure) || !run.CheckPower(failure)) return false;
  run.Info(INFO_AC, 1);
  run.Info(INFO_SYNC, 1);
  run.Status(STATUS_COPYING);
  std::string disk;
  if (!run.InstallHelper(p.flasherDll, failure) || !run.FlashDisk(&disk, failure)) return false;
  if (!RemoteStopSoftware() || !RemoteEnableFlashWrite()) {
    *failure = Run::RemoteError();
    return false;
  }
  // From here on writing is switched on: every way out switches it off again.
  bool written = false;
  struct WriteGuard {
    bool& done;
    ~WriteGuard() {
      if (!done) RemoteDisableFlashWrite();
    }
  } guard{written};

  DWORD files = 0;
  for (CDataSource* f = p.files; f; f = f->next.get()) ++files;
  run.Status(STATUS_COPYING);
  run.Info(INFO_FILE_COUNT, LPARAM(files + 1));
  // The map says the disk is whole: it goes before the first file changes,
  // so that a run cut short leaves a disk without a map, not new and old
  // files under the old map. The diagnostics' software test then reports
  // that it cannot open the map; the installer does not read the map.
  const std::string mapPath = disk + "\\Package.txt";
  if (!DeleteRemoteFile(mapPath.c_str())) {
    *failure = Run::LastError();
    return false;
  }
  std::string map = kPackageHeader;
  DWORD count = 0;
  for (CDataSource* f = p.files; f; f = f->next.get()) {
    const BYTE* bytes = nullptr;
    DWORD size = 0;
    if (!allBytes(f, &bytes, &size) || !f->Name()) {
      *failure = Run::LastError();
      return false;
    }
    std::string path = f->Name()->substr(0, kMaxDevicePath);
    if (path.compare(0, 12, "[JACKET_DIR]") == 0 && !MapJacketPath(path)) {
      *failure = Run::LastError();
      return false;
    }
    ++count;
    run.Status(STATUS_COPYING, LPARAM(count));
    std::u16string shown = wideOf(path);
    run.Info(INFO_DEVICE_PATH, reinterpret_cast<LPARAM>(shown.c_str()));
    if (!WriteRemoteFile(path.c_str(), bytes, size)) {
      *failure = Run::LastError();
      return false;
    }
    map += *f->Name() + "\r\n";
    LogLine(u"Created file: %s.", wideOf(*f->Name()).c_str());
    if (f->Alias()) {
      map += *f->Alias() + "\r\n";
      LogLine(u"Created alias: %s.", wideOf(*f->Alias()).c_str());
    }
  }
  run.Status(STATUS_COPYING, LPARAM(count + 1));
  std::u16string shown = wideOf(mapPath);
  run.Info(INFO_DEVICE_PATH, reinterpret_cast<LPARAM>(shown.c_str()));
  if (!WriteRemoteFile(mapPath.c_str(), reinterpret_cast<const uint8_t*>(map.data()), DWORD(map.size()))) {
    *failure = Run::LastError();
    return false;
  }
  written = true;
  if (!RemoteDisableFlashWrite()) {
    *failure = Run::RemoteError();
    return false;
  }
  run.Status(STATUS_COMPLETING);
  return run.Pause(kFinalPause, failure);
}

UINT languageFileId(int language) {
  switch (language) {
    case 1: return 136;
    case 2: return 138;
    case 3: return 139;
    case 4: return 137;
    case 5: return 141;
    case 6: return 140;
    default: return 0;
  }
}

// What the flasher's end and the link's state at that moment mean.
bool flasherOutcome(HRESULT r, DWORD e, Failure* failure) {
  if (r == -1) *failure = {UPDATE_E_FLASH_BEFORE_ERASE};
  else if (r == -2) *failure = {UPDATE_E_FLASH_AFTER_ERASE};
  else if (DWORD(r) == DWORD(RAPI_E_CONNECTION_RESET) || e == DWORD(RAPI_E_CONNECTION_RESET))
    *failure = {UPDATE_E_LINK_LOST_FLASHING};
  else if (r == 0 && e == 0) return true;
  else if (r == 0) *failure = {e};
  else *failure = {DWORD(r)};
  return false;
}

bool firmwareRun(Run& run, const FirmwareParams& p, Failure* failure) {
  if (!run.Begin(failure) || !run.Pause(kFirstPause, failure) || !run.CheckPower(failure)) return false;
  run.Info(INFO_AC, 1);
  if (!run.Pause(kFirstPause, failure)) return false;
  run.Status(STATUS_COPYING);
  std::string disk;
  if (!run.InstallHelper(p.flasherDll, failure) || !run.FlashDisk(&disk, failure)) return false;
  if (!RemoteIsPortAvailable()) {
    *failure = {UPDATE_E_NO_PORT};
    return false;
  }
  const BYTE *exe = nullptr, *boot = nullptr, *image = nullptr, *language = nullptr;
  DWORD exeSize = 0, bootSize = 0, imageSize = 0, languageSize = 0;
  if (!allBytes(p.flasherExe, &exe, &exeSize) || !allBytes(p.preloader, &boot, &bootSize) ||
      !allBytes(p.firmware, &image, &imageSize)) {
    *failure = Run::LastError();
    return false;
  }
  CResourceDataSource languageFile(p.module);
  if (UINT id = languageFileId(RemoteGetLanguage()); id && languageFile.Load(id, kDataFile)) {
    if (!allBytes(&languageFile, &language, &languageSize)) {
      *failure = Run::LastError();
      return false;
    }
  }
  const uint64_t total = uint64_t(exeSize) + bootSize + imageSize + languageSize;
  if (total > 0xFFFFFFFFu - kFlasherProgramMemory || !RemoteAdjustMemoryPool(DWORD(total), kFlasherProgramMemory)) {
    *failure = {UPDATE_E_STORAGE, WPARAM(total + kFlasherProgramMemory)};
    return false;
  }
  run.Info(INFO_RANGE, LPARAM(total / kChunkBytes));
  std::u16string folder, name;
  if (!LoadTextById(IDS_STAGING_FOLDER, &folder) || !LoadTextById(IDS_LANGUAGE_FILE, &name)) {
    *failure = Run::LastError();
    return false;
  }
  std::string languagePath = std::string(folder.begin(), folder.end()) + "\\" + std::string(name.begin(), name.end());
  DWORD blocks = 0;
  bool staged = WriteRemoteFileChunked(exe, exeSize, p.flasherPath.c_str(), p.page, &blocks) &&
                WriteRemoteFileChunked(boot, bootSize, p.preloaderPath.c_str(), p.page, &blocks) &&
                WriteRemoteFileChunked(image, imageSize, p.firmwarePath.c_str(), p.page, &blocks) &&
                (!language || WriteRemoteFileChunked(language, languageSize, languagePath.c_str(), p.page, &blocks));
  if (!staged) {
    *failure = {UPDATE_E_STAGING};
    return false;
  }
  run.Status(STATUS_FIRMWARE);
  HRESULT r = RemoteExecuteFirmwareUpdater(p.flasherPath.c_str(), languagePath.c_str());
  return flasherOutcome(r, GetRapiError(), failure);
}

}  // namespace

DWORD SoftwareUpdateThread(LPVOID parameters) {
  SoftwareParams p = *static_cast<SoftwareParams*>(parameters);
  delete static_cast<SoftwareParams*>(parameters);
  Failure failure{UPDATE_E_GENERAL};
  bool done;
  {
    Run run(p.page, p.cancel);
    done = softwareRun(run, p, &failure);
  }
  if (done)
    SendMessageW(p.page, WM_UPDATE_STATUS, STATUS_COMPLETED, 0);
  else
    SendMessageW(p.page, WM_UPDATE_ERROR, failure.extra, LPARAM(failure.code));
  return 0;
}

DWORD FirmwareUpdateThread(LPVOID parameters) {
  FirmwareParams p = *static_cast<FirmwareParams*>(parameters);
  delete static_cast<FirmwareParams*>(parameters);
  Failure failure{UPDATE_E_GENERAL};
  bool done = false;
  Exception* thrown = nullptr;
  {
    Run run(p.page, p.cancel);
    try {
      done = firmwareRun(run, p, &failure);
    } catch (...) {
      thrown = TakeHandled();
    }
  }
  if (thrown)
    SendMessageW(p.page, WM_UPDATE_ERROR, UPDATE_EXCEPTION, reinterpret_cast<LPARAM>(thrown));
  else if (done)
    SendMessageW(p.page, WM_UPDATE_STATUS, STATUS_COMPLETED, 0);
  else
    SendMessageW(p.page, WM_UPDATE_ERROR, failure.extra, LPARAM(failure.code));
  return 0;
}

bool StartSoftwareUpdate(HWND page, CDataSource* flasherDll, CDataSource* files, HANDLE cancel, HANDLE* thread,
                         DWORD* threadId) {
  auto* p = new (std::nothrow) SoftwareParams{page, flasherDll, files, cancel};
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  *thread = CreateThread(nullptr, 0, SoftwareUpdateThread, p, 0, threadId);
  if (!*thread) delete p;
  return *thread != nullptr;
}

bool StartFirmwareUpdate(HWND page, const char* flasherPath, const char* preloaderPath, const char* firmwarePath,
                         CDataSource* flasherDll, CDataSource* flasherExe, CDataSource* preloader,
                         CDataSource* firmware, HANDLE cancel, HANDLE* thread, DWORD* threadId, HMODULE module) {
  auto* p = new (std::nothrow) FirmwareParams{page,       flasherDll, flasherPath, preloaderPath, firmwarePath,
                                              flasherExe, preloader,  firmware,    cancel,        module};
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  *thread = CreateThread(nullptr, 0, FirmwareUpdateThread, p, 0, threadId);
  if (!*thread) delete p;
  return *thread != nullptr;
}
