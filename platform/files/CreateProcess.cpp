#include <sys/stat.h>

#include "FileErrors.h"
#include "hdk/CePath.h"
#include "hdk/DeviceLog.h"
#include "hdk/MountedVolume.h"
#include "hdk/Process.h"
#include "hdk/ProgramLibraries.h"
#include "hdk/Text.h"
#include "win32/process.h"

namespace {

// The host file a program of the handheld runs from; empty with the last error.
std::string hostImage(const std::u16string& image) {
  std::u16string rest;
  // A program on a volume runs from a host copy of its file.
  if (hdk::files::volumeFor(image, rest)) return hdk::files::hostCopyOf(image);
  hdk::ResolvedPath path;
  if (DWORD rc = hdk::resolveCePath(image, path); rc != ERROR_SUCCESS) return hdk::failWith(rc), std::string();
  if (!path.exists) return hdk::failWith(ERROR_FILE_NOT_FOUND), std::string();
  if (path.isDirectory) return hdk::failWith(ERROR_ACCESS_DENIED), std::string();
  // Any file of the handheld runs as a program when asked to; copies made
  // through the file calls carry no host execute permission of their own.
  struct stat status {};
  if (stat(path.host.c_str(), &status) == 0 && (status.st_mode & S_IXUSR) == 0)
    chmod(path.host.c_str(), status.st_mode | S_IXUSR | S_IXGRP | S_IXOTH);
  return path.host.string();
}

}  // namespace

BOOL CreateProcessW(LPCWSTR imageName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD,
                    LPVOID, LPWSTR, LPSTARTUPINFOW, LPPROCESS_INFORMATION info) {
  if (!imageName || !*imageName) return hdk::failWith(ERROR_INVALID_PARAMETER);
  std::u16string image(imageName);
  if (image.find_first_of(u"\\/") == std::u16string::npos) {
    // The handheld looks for a bare program name in \Windows.
    if (image.find(u'.') == std::u16string::npos) image += u".exe";
    image = u"\\Windows\\" + image;
  }
  std::string host = hostImage(image);
  if (host.empty()) return FALSE;

  // The loader finds the program's libraries where the handheld keeps them;
  // one that is missing or damaged there stops the start with a word on the
  // handheld's log, as the handheld's loader refuses such a program.
  const std::vector<std::filesystem::path> folders = hdk::librarySearchFolders(image);
  std::u16string reason;
  if (DWORD rc = hdk::checkNeededLibraries(host, folders, reason); rc != ERROR_SUCCESS) {
    hdk::appendDeviceLog("loader", image + u" cannot start: " + reason);
    return hdk::failWith(rc);
  }
  std::string libraryPath;
  for (const auto& folder : folders) libraryPath += (libraryPath.empty() ? "" : ":") + folder.string();

  std::vector<std::string> args;
  if (commandLine && *commandLine) args.push_back(hdk::toUtf8(commandLine));
  DWORD pid = 0;
  HANDLE process = hdk::spawnProcess(host, args, &pid, libraryPath);
  if (!process) return FALSE;
  if (info) {
    *info = PROCESS_INFORMATION{process, nullptr, pid, 0};
  } else {
    CloseHandle(process);
  }
  return TRUE;
}
