#include "JacketWatcher.h"

#include <vector>

#include "hdk/DeviceLog.h"
#include "hdk/JacketManager.h"
#include "hdk/MountedVolume.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/flashcards.h"
#include "win32/kernel.h"
#include "win32/process.h"
#include "win32/shellapi.h"
#include "win32/shellfolders.h"

namespace hdk::shell {
namespace {

constexpr char16_t kInstaller[] = u"Autosetup.exe";
constexpr char16_t kUninstaller[] = u"Autoremove.exe";
constexpr char16_t kWindowsUninstaller[] = u"\\Windows\\Autoremove.exe";

void note(const std::u16string& text, const char* source = "jacket manager") { hdk::appendDeviceLog(source, text); }

bool exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool start(const std::u16string& program, const char* source = "jacket manager") {
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(program.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info)) {
    note(u"cannot start " + program, source);
    return false;
  }
  CloseHandle(info.hProcess);
  note(u"started " + program, source);
  return true;
}

// The mounted card that carries an installer at its root: the jacket's disk.
std::u16string jacketDiskWithInstaller() {
  WIN32_FIND_DATAW card;
  HANDLE find = FindFirstFlashCard(&card);
  if (find == INVALID_HANDLE_VALUE) return {};
  std::u16string disk;
  do {
    std::u16string folder = u"\\" + std::u16string(card.cFileName);
    if (exists(folder + u"\\" + kInstaller)) disk = folder;
  } while (disk.empty() && FindNextFlashCard(find, &card));
  FindClose(find);
  return disk;
}

}  // namespace

JacketWatcher::JacketWatcher() {
  slotChanged_ = CreateEventW(nullptr, FALSE, FALSE, hdk::hw::kSlotChangedEvent);
  volumesChanged_ = CreateEventW(nullptr, FALSE, FALSE, hdk::files::kVolumesChangedEvent);
  stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  thread_ = std::thread([this] { run(); });
}

JacketWatcher::~JacketWatcher() {
  SetEvent(stop_);
  thread_.join();
  CloseHandle(stop_);
  if (slotChanged_) CloseHandle(slotChanged_);
  if (volumesChanged_) CloseHandle(volumesChanged_);
}

void JacketWatcher::run() {
  // A jacket already in the slot at boot counts as just inserted.
  check();
  std::vector<HANDLE> events{stop_};
  for (HANDLE event : {slotChanged_, volumesChanged_})
    if (event) events.push_back(event);
  for (;;) {
    const DWORD woken = WaitForMultipleObjects(static_cast<DWORD>(events.size()), events.data(), FALSE, INFINITE);
    if (woken == WAIT_OBJECT_0 || woken >= WAIT_OBJECT_0 + events.size()) break;
    if (events[woken - WAIT_OBJECT_0] == slotChanged_) {
      check();
    } else if (awaitingDisk_ && !present_.empty()) {
      inserted(present_);
    }
  }
}

void JacketWatcher::check() {
  std::u16string identity = hdk::hw::insertedJacketIdentity();
  if (identity == present_) return;
  awaitingDisk_ = false;
  if (!present_.empty()) removed();
  present_ = identity;
  if (!identity.empty()) inserted(identity);
}

void JacketWatcher::inserted(const std::u16string& identity) {
  if (!hdk::hw::jacketNeedsInstall(identity)) {
    note(u"jacket already installed: " + identity);
    return;
  }
  std::u16string disk = jacketDiskWithInstaller();
  if (disk.empty()) {
    if (!awaitingDisk_) note(u"no installer on the jacket: " + identity);
    awaitingDisk_ = true;
    return;
  }
  awaitingDisk_ = false;
  // The uninstaller must outlive the jacket: it runs after the disk is gone.
  std::u16string uninstaller = disk + u"\\" + kUninstaller;
  if (exists(uninstaller) && !CopyFileW(uninstaller.c_str(), kWindowsUninstaller, FALSE))
    note(u"cannot copy " + uninstaller);
  hdk::hw::jacketInstallStarted(identity);
  if (!start(disk + u"\\" + kInstaller)) hdk::hw::jacketInstallCompleted(0xFFFF);
}

void JacketWatcher::removed() {
  // Said also when nothing is to be uninstalled: the jacket's next insertion
  // is only seen as one once its removal was.
  note(u"jacket removed: " + present_);
  if (exists(kWindowsUninstaller)) start(kWindowsUninstaller);
}

void startStartUpPrograms() {
  WCHAR folder[MAX_PATH] = {};
  if (!SHGetSpecialFolderPath(nullptr, folder, CSIDL_STARTUP, FALSE)) return;
  std::u16string pattern = std::u16string(folder) + u"\\*.lnk";
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW(pattern.c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return;
  std::vector<std::u16string> shortcuts;
  do {
    shortcuts.push_back(std::u16string(folder) + u"\\" + entry.cFileName);
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  for (const auto& shortcut : shortcuts) {
    WCHAR target[MAX_PATH] = {};
    if (!SHGetShortcutTarget(shortcut.c_str(), target, MAX_PATH)) continue;
    std::u16string program = target;
    if (program.size() >= 2 && program.front() == u'"') {
      auto close = program.find(u'"', 1);
      program = program.substr(1, close == std::u16string::npos ? std::u16string::npos : close - 1);
    }
    start(program, "shell");
  }
}

}  // namespace hdk::shell
