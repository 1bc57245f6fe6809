#include <sys/stat.h>

#include "FileErrors.h"
#include "hdk/CePath.h"
#include "hdk/Process.h"
#include "hdk/Text.h"
#include "win32/process.h"

BOOL CreateProcessW(LPCWSTR imageName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD,
                    LPVOID, LPWSTR, LPSTARTUPINFOW, LPPROCESS_INFORMATION info) {
  if (!imageName || !*imageName) return hdk::files::failWith(ERROR_INVALID_PARAMETER);
  std::u16string image(imageName);
  if (image.find_first_of(u"\\/") == std::u16string::npos) {
    // The handheld looks for a bare program name in \Windows.
    if (image.find(u'.') == std::u16string::npos) image += u".exe";
    image = u"\\Windows\\" + image;
  }
  hdk::ResolvedPath path;
  if (DWORD rc = hdk::resolveCePath(image, path); rc != ERROR_SUCCESS) return hdk::files::failWith(rc);
  if (!path.exists) return hdk::files::failWith(ERROR_FILE_NOT_FOUND);
  if (path.isDirectory) return hdk::files::failWith(ERROR_ACCESS_DENIED);
  // Any file of the handheld runs as a program when asked to; copies made
  // through the file calls carry no host execute permission of their own.
  struct stat status {};
  if (stat(path.host.c_str(), &status) == 0 && (status.st_mode & S_IXUSR) == 0)
    chmod(path.host.c_str(), status.st_mode | S_IXUSR | S_IXGRP | S_IXOTH);

  std::vector<std::string> args;
  if (commandLine && *commandLine) args.push_back(hdk::toUtf8(commandLine));
  DWORD pid = 0;
  HANDLE process = hdk::spawnProcess(path.host.string(), args, &pid);
  if (!process) return FALSE;
  if (info) {
    *info = PROCESS_INFORMATION{process, nullptr, pid, 0};
  } else {
    CloseHandle(process);
  }
  return TRUE;
}
