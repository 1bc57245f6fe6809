// FindFirstFileW/FindNextFileW: the entries of one folder that match a pattern,
// taken when the search starts.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "FileErrors.h"
#include "FileMetadata.h"
#include "FileTime.h"
#include "FindSearch.h"
#include "VolumeFiles.h"
#include "Wildcard.h"
#include "hdk/CePath.h"
#include "hdk/Handles.h"
#include "hdk/Text.h"
#include "win32/files.h"
#include "win32/kernel.h"

using namespace hdk::files;

namespace hdk::files {

bool describe(const std::filesystem::path& host, const std::u16string& name, WIN32_FIND_DATAW& data) {
  struct stat st;
  if (lstat(host.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
  if (name.size() >= MAX_PATH) return false;
  std::memset(&data, 0, sizeof data);
  DWORD attributes = storedAttributesAt(host.c_str());
  if (S_ISDIR(st.st_mode)) {
    attributes |= FILE_ATTRIBUTE_DIRECTORY;
  } else if (!attributes) {
    attributes = FILE_ATTRIBUTE_NORMAL;
  }
  data.dwFileAttributes = attributes;
  data.ftLastAccessTime = fromTimespec(st.st_atim);
  data.ftLastWriteTime = fromTimespec(st.st_mtim);
  data.ftCreationTime = data.ftLastWriteTime;
  if (int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); fd >= 0) {
    if (auto created = storedCreationTime(fd)) data.ftCreationTime = *created;
    close(fd);
  }
  auto size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  data.dwOID = static_cast<DWORD>(st.st_ino);
  std::memcpy(data.cFileName, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
  return true;
}

HANDLE startSearch(std::vector<WIN32_FIND_DATAW> found, LPWIN32_FIND_DATAW first) {
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return hdk::foldCase(a.cFileName) < hdk::foldCase(b.cFileName);
  });
  auto search = std::make_shared<Search>();
  search->found = std::move(found);
  *first = search->found[0];
  search->next = 1;
  HANDLE handle = hdk::addHandle(std::move(search));
  SetLastError(ERROR_SUCCESS);
  return handle;
}

}  // namespace hdk::files

HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData) {
  if (!fileName || !findData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::u16string text(fileName);
  auto cut = text.find_last_of(u"\\/");
  std::u16string folder = cut == std::u16string::npos ? u"\\" : text.substr(0, cut + 1);
  std::u16string pattern = cut == std::u16string::npos ? text : text.substr(cut + 1);
  std::vector<WIN32_FIND_DATAW> found;
  if (auto onVolume = volumeFind(folder, pattern, found)) {
    DWORD rc = text.size() >= MAX_PATH ? DWORD(ERROR_FILENAME_EXCED_RANGE) : *onVolume;
    if (rc == ERROR_SUCCESS && found.empty()) rc = ERROR_FILE_NOT_FOUND;
    if (rc != ERROR_SUCCESS) {
      SetLastError(rc);
      return INVALID_HANDLE_VALUE;
    }
    return startSearch(std::move(found), findData);
  }
  hdk::ResolvedPath dir;
  DWORD rc = hdk::resolveCePath(folder, dir);
  if (rc == ERROR_SUCCESS && !(dir.exists && dir.isDirectory)) rc = ERROR_PATH_NOT_FOUND;
  if (rc == ERROR_SUCCESS && text.size() >= MAX_PATH) rc = ERROR_FILENAME_EXCED_RANGE;
  if (rc != ERROR_SUCCESS) {
    SetLastError(rc);
    return INVALID_HANDLE_VALUE;
  }
  if (!pattern.empty()) {
    if (DIR* d = opendir(dir.host.c_str())) {
      while (dirent* e = readdir(d)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
        auto name = hdk::fromUtf8(e->d_name);
        if (!matchesWildcard(pattern, name)) continue;
        WIN32_FIND_DATAW data;
        if (describe(dir.host / e->d_name, name, data)) found.push_back(data);
      }
      closedir(d);
    }
    if (dir.isRoot) addMountedFolders(pattern, found);
  }
  if (found.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return startSearch(std::move(found), findData);
}

BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW findData) {
  auto search = hdk::findHandleAs<Search>(find);
  if (!search) return hdk::failWith(ERROR_INVALID_HANDLE);
  if (!findData) return hdk::failWith(ERROR_INVALID_PARAMETER);
  std::lock_guard lock(search->mutex);
  if (search->next >= search->found.size()) return hdk::failWith(ERROR_NO_MORE_FILES);
  *findData = search->found[search->next++];
  return TRUE;
}

BOOL FindClose(HANDLE find) {
  if (!hdk::findHandleAs<Search>(find)) return hdk::failWith(ERROR_INVALID_HANDLE);
  return CloseHandle(find);
}
