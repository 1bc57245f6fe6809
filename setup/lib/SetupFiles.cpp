/*
 * Copies the installer's files from the jacket disk to the handheld, makes folders and shortcuts,
 * and restarts the device. The copies go through CopyFileSafely: CopyNamedFiles runs it over a
 * list, CopyLanguageFile over one language module, and CopySetupFiles combines both. The bool
 * functions put the reason for a failure in the last error, so that code is saved before cleanup
 * calls can overwrite it. Steps that carry on after a failure gather their results in
 * FirstFailure, which restores the earliest error at the end. Destination folders must already
 * exist, since no copy creates them.
 */
#include "SetupFiles.h"

#include <string>
#include <vector>

#include "DeviceModel.h"
#include "Folders.h"
#include "Jacket.h"
#include "Language.h"
#include "SetupRegistry.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/hostutil.h"
#include "win32/kernel.h"
#include "win32/modules.h"
#include "win32/shellapi.h"
#include "win32/strings.h"

namespace {

constexpr DWORD kPieceBytes = 16384;
constexpr WCHAR kTemporaryName[] = u"_Autosetup_.tmp";
constexpr int kCoreCopyAttempts = 10;
constexpr DWORD kCoreCopyPauseMs = 50;
// Compared with "less than": model 3 still gets the connection files, model 4 and higher do not.
constexpr int kModelWithoutConnectionFiles = 4;

std::u16string joined(LPCWSTR folder, LPCWSTR name) { return std::u16string(folder) + u"\\" + name; }

// Keeps the trailing backslash, so a file name can be appended directly: "\Windows\a.dll" gives
// "\Windows\". A bare name gives an empty string, which puts the temporary file in the same place
// as the bare name.
std::u16string folderOf(LPCWSTR path) {
  std::u16string text = path;
  auto cut = text.find_last_of(u'\\');
  return cut == std::u16string::npos ? std::u16string() : text.substr(0, cut + 1);
}

bool fail(DWORD error) {
  SetLastError(error);
  return false;
}

// Keeps the first failure's error; `ok` false records it.
struct FirstFailure {
  bool all = true;
  DWORD error = 0;
  // Call it straight after the step it judges, because it reads the last error itself. Once one
  // failure is recorded, later ones leave the stored error alone.
  void note(bool ok) {
    if (ok || !all) {
      if (!ok) all = false;
      return;
    }
    all = false;
    error = GetLastError();
    if (error == 0) error = kSetupUnknownError;
  }
  bool finish() const {
    if (!all) SetLastError(error);
    return all;
  }
};

// The target is quoted because program paths contain spaces, as in "Halcyon Deck.exe"; unquoted,
// the part after the space would be read as arguments.
bool shortcut(LPCWSTR file, LPCWSTR target) {
  std::u16string quoted = u"\"" + std::u16string(target) + u"\"";
  std::u16string path = file;
  return SHCreateShortcut(path.data(), quoted.data()) != FALSE;
}

}  // namespace

bool CopyFileSafely(LPCWSTR source, LPCWSTR destination, bool failIfExists) {
  SetLastError(ERROR_SUCCESS);
  if (!source || !destination) return fail(ERROR_INVALID_PARAMETER);
  if (failIfExists && GetFileAttributesW(destination) != INVALID_FILE_ATTRIBUTES) return fail(ERROR_FILE_EXISTS);
  // Share mode 0 means the copy fails if another process has the source open, and nobody can
  // change it while it is being read.
  HANDLE in = CreateFileW(source, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) return false;
  FILETIME created{}, accessed{}, written{};
  DWORD attributes = GetFileAttributesW(source);
  if (attributes == INVALID_FILE_ATTRIBUTES || !GetFileTime(in, &created, &accessed, &written)) {
    DWORD error = GetLastError();
    CloseHandle(in);
    return fail(error);
  }
  // The temporary file sits beside the destination so that the final step is a rename within one
  // volume and not a second copy.
  std::u16string temporary = folderOf(destination) + kTemporaryName;
  // Read-only is given after the copy: the temporary file must stay writable
  // until it is complete.
  HANDLE out = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           attributes & ~FILE_ATTRIBUTE_READONLY & ~FILE_ATTRIBUTE_DIRECTORY, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    CloseHandle(in);
    return fail(error);
  }
  std::vector<BYTE> piece(kPieceBytes);
  bool ok = true;
  DWORD error = 0;
  for (;;) {
    DWORD read = 0, wrote = 0;
    if (!ReadFile(in, piece.data(), kPieceBytes, &read, nullptr)) {
      ok = false;
      error = GetLastError();
      break;
    }
    if (read == 0) break;
    // A short write counts as a failure even when WriteFile reports success. The last error may
    // then be 0, so ERROR_WRITE_FAULT stands in and the caller never sees a failure without a
    // code.
    if (!WriteFile(out, piece.data(), read, &wrote, nullptr) || wrote != read) {
      ok = false;
      error = GetLastError();
      if (error == 0) error = ERROR_WRITE_FAULT;
      break;
    }
    // A piece that is not full is the last one: 40000 bytes arrive as 16384, 16384 and 7232, and
    // the loop ends there. A file of exactly 32768 bytes needs a third read, which returns 0.
    if (read < kPieceBytes) break;
  }
  CloseHandle(in);
  // The flush can reveal a write error that was still buffered; an error from the loop takes
  // precedence over it.
  if (!FlushFileBuffers(out) && ok) {
    ok = false;
    error = GetLastError();
  }
  CloseHandle(out);
  if (!ok) {
    DeleteFileW(temporary.c_str());
    return fail(error);
  }
  // One rename replaces the destination: a file in use or read-only refuses
  // it and stays whole; the temporary file is left for the next attempt.
  if (!MoveFileExW(temporary.c_str(), destination, MOVEFILE_REPLACE_EXISTING)) return false;
  // The times are set after the rename and before read-only is applied, since a read-only file
  // could not be opened for writing here. From this point a false result means the new contents
  // are in place but their times or attributes may not be.
  HANDLE copy = CreateFileW(destination, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (copy == INVALID_HANDLE_VALUE) return false;
  ok = SetFileTime(copy, &created, &accessed, &written) != FALSE;
  error = GetLastError();
  CloseHandle(copy);
  if (ok && (attributes & FILE_ATTRIBUTE_READONLY)) ok = SetFileAttributesW(destination, attributes) != FALSE;
  else SetLastError(error);
  return ok;
}

bool CopyNamedFiles(LPCWSTR sourceFolder, LPCWSTR destinationFolder, std::initializer_list<LPCWSTR> names) {
  FirstFailure result;
  for (LPCWSTR name : names) {
    result.note(CopyFileSafely(joined(sourceFolder, name).c_str(), joined(destinationFolder, name).c_str(), false));
  }
  return result.finish();
}

bool CopyLanguageFile(int languageIndex, int folderIndex) {
  std::u16string bare = GetLanguageModulePath(languageIndex, true);
  if (bare.empty()) return fail(ERROR_INVALID_PARAMETER);
  std::u16string destination = joined(GetFolderPath(folderIndex), bare.c_str());
  // An empty jacket folder means there is no source to copy from. The result is success whether or
  // not an old copy was there to delete.
  if (!*GetJacketFolder(nullptr)) {
    DeleteFileW(destination.c_str());
    SetLastError(ERROR_SUCCESS);
    return true;
  }
  std::u16string source = GetLanguageModulePath(languageIndex, false);
  return CopyFileSafely(source.c_str(), destination.c_str(), false);
}

bool CompareFileTimes(LPCWSTR first, LPCWSTR second, int* order) {
  if (!first || !second || !order) return fail(ERROR_INVALID_PARAMETER);
  FILETIME times[2]{};
  bool present[2]{};
  LPCWSTR paths[2] = {first, second};
  for (int i = 0; i < 2; ++i) {
    HANDLE file = CreateFileW(paths[i], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      DWORD error = GetLastError();
      // Only a missing file or folder counts as "absent". Any other open error, such as a sharing
      // violation, fails the comparison and leaves `order` untouched.
      if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return false;
      continue;
    }
    present[i] = GetFileTime(file, nullptr, nullptr, &times[i]) != FALSE;
    DWORD error = GetLastError();
    CloseHandle(file);
    if (!present[i]) return fail(error);
  }
  if (!present[0] && !present[1]) return fail(ERROR_FILE_NOT_FOUND);
  if (!present[0]) *order = -1;
  else if (!present[1]) *order = 1;
  else *order = CompareFileTime(&times[0], &times[1]);
  return true;
}

bool CreateFolderPath(LPCWSTR path) {
  if (!path) return fail(ERROR_INVALID_PARAMETER);
  std::u16string text = path;
  if (text.size() > MAX_PATH - 1) return fail(ERROR_FILENAME_EXCED_RANGE);
  auto make = [](const std::u16string& folder) {
    if (CreateDirectoryW(folder.c_str(), nullptr)) return true;
    DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS;
  };
  // Starts at 1 so that a leading backslash does not ask for an empty folder name. "\Program
  // Files\Deck" makes "\Program Files" here and the full path after the loop.
  for (size_t i = 1; i < text.size(); ++i) {
    if ((text[i] == u'\\' || text[i] == u'/') && !make(text.substr(0, i))) return false;
  }
  return make(text);
}

bool CreateProgramFolder() { return CreateFolderPath(GetFolderPath(FOLDER_PROGRAM)); }

bool CopySetupFiles() {
  FirstFailure result;
  const std::u16string windows = GetFolderPath(FOLDER_WINDOWS);
  const std::u16string jacket = GetFolderPath(FOLDER_JACKET);
  bool core = false;
  // Both files are copied again on each attempt until one attempt succeeds for the two together.
  // Ten attempts have nine pauses between them, 450 ms of waiting at most.
  for (int attempt = 0; attempt < kCoreCopyAttempts && !core; ++attempt) {
    if (attempt > 0) Sleep(kCoreCopyPauseMs);
    core = CopyNamedFiles(jacket.c_str(), windows.c_str(), {u"RadioCore.dll", u"Linkpanel.cpl"});
  }
  // Must follow the loop directly, because note() takes the last error left by the final attempt.
  result.note(core);
  result.note(CopyLanguageFile(LANGMOD_LINKPANELCFG, FOLDER_WINDOWS));
  result.note(CopyLanguageFile(LANGMOD_AUTOREMOVE, FOLDER_WINDOWS));
  if (IsRecentOsBuild() && GetDeviceModel() < kModelWithoutConnectionFiles) {
    // The platform maker's connection files: useful, never required.
    CopyNamedFiles(jacket.c_str(), windows.c_str(), {u"cspras.dll", u"ppp.dll"});
  }
  result.note(CopyNamedFiles(jacket.c_str(), GetFolderPath(FOLDER_PROGRAM), {u"Aboutbox.dll", u"Halcyon Deck.exe"}));
  result.note(CopyNamedFiles(joined(jacket.c_str(), u"Images").c_str(), windows.c_str(),
                             {u"Call.2bp", u"Hang-up2.2bp", u"ToolbarEndEnabled.2bp", u"ToolbarGainEnabled.2bp",
                              u"ToolbarLouderEnabled.2bp", u"ToolbarRedialEnabled.2bp", u"ToolbarSofterEnabled.2bp",
                              u"ToolbarSpeedDialEnabled.2bp", u"ToolbarTalkEnabled.2bp"}));
  result.note(CopyNamedFiles(joined(jacket.c_str(), u"Sounds").c_str(), windows.c_str(), {u"HDXPhone.wav"}));
  return result.finish();
}

// The old shortcuts are removed first, and the results of those deletions are ignored; only the
// three creations decide the return value.
bool CreateSetupShortcuts() {
  FirstFailure result;
  DeleteSetupShortcuts();
  // The StartUp shortcut outlives a removal (the uninstaller leaves it), and
  // a shortcut is not made over an existing file: left in place, every
  // install after the first would fail here and keep a shortcut to the
  // program folder of the language the handheld had then. It is made anew.
  DeleteFileW(GetFilePath(FILE_STARTUP_SHORTCUT));
  std::u16string program = GetFilePath(FILE_MAIN_PROGRAM);
  std::u16string help = GetFilePath(FILE_HELP_PAGE);
  result.note(shortcut(GetFilePath(FILE_START_MENU_SHORTCUT), program.c_str()));
  result.note(shortcut(GetFilePath(FILE_HELP_SHORTCUT), help.c_str()));
  result.note(shortcut(GetFilePath(FILE_STARTUP_SHORTCUT), program.c_str()));
  return result.finish();
}

bool DeleteSetupShortcuts() {
  FirstFailure result;
  for (int file : {FILE_START_MENU_SHORTCUT, FILE_HELP_SHORTCUT}) {
    // A shortcut that is already gone counts as deleted, so calling this before a first install
    // succeeds.
    if (!DeleteFileW(GetFilePath(file)) && GetLastError() != ERROR_FILE_NOT_FOUND) result.note(false);
  }
  return result.finish();
}

void DeleteTempLeftovers() {
  const std::u16string temp = GetFolderPath(FOLDER_TEMP);
  // Results are ignored, since these files exist only after a firmware update.
  for (LPCWSTR name : {u"Flasher.dll", u"preloader.bin", u"firmware.adi", u"HD Firmware.exe", u"HD FirmwareLang.dll"})
    DeleteFileW(joined(temp.c_str(), name).c_str());
}

void RebootHandheld() {
  // The library is loaded at run time, so this program still starts on a device without it; there
  // the call simply returns without a restart.
  HMODULE hostutil = LoadLibraryW(u"hostutil.dll");
  if (!hostutil) return;
  if (auto reboot = reinterpret_cast<PFN_PPC_REBOOT>(GetProcAddress(hostutil, "PPC_REBOOT"))) reboot(0);
  FreeLibrary(hostutil);
}

void FinishAndReboot() {
  // The restart goes ahead even when a shortcut could not be made.
  CreateSetupShortcuts();
  RebootHandheld();
}
