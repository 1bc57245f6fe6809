#include <dirent.h>

#include <cstring>

#include "FindSearch.h"
#include "ObjectStore.h"
#include "VolumeFiles.h"
#include "hdk/Text.h"
#include "win32/flashcards.h"

HANDLE FindFirstFlashCard(LPWIN32_FIND_DATAW findData) {
  if (!findData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto root = hdk::files::objectStore();
  std::vector<WIN32_FIND_DATAW> cards;
  if (DIR* d = opendir(root.c_str())) {
    while (dirent* e = readdir(d)) {
      if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
      WIN32_FIND_DATAW data;
      if (!hdk::files::describe(root / e->d_name, hdk::fromUtf8(e->d_name), data)) continue;
      DWORD card = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY;
      if ((data.dwFileAttributes & card) == card) cards.push_back(data);
    }
    closedir(d);
  }
  hdk::files::addMountedFolders(u"*", cards);
  if (cards.empty()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return INVALID_HANDLE_VALUE;
  }
  return hdk::files::startSearch(std::move(cards), findData);
}

BOOL FindNextFlashCard(HANDLE find, LPWIN32_FIND_DATAW findData) { return FindNextFileW(find, findData); }
