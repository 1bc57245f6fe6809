#include "Folders.h"

#include <iterator>
#include <new>
#include <string_view>

#include "Jacket.h"
#include "Language.h"
#include "TextBuffer.h"
#include "win32/shellfolders.h"
#include "win32/strings.h"

namespace {

const WCHAR* programFolder(int language) {
  switch (language) {
    case LANGUAGE_GERMAN: return u"\\Programme\\Velmor\\Phone";
    case LANGUAGE_ITALIAN: return u"\\Programmi\\Velmor\\Phone";
    case LANGUAGE_SPANISH: return u"\\Archivos de programa\\Velmor\\Phone";
    default: return u"\\Program Files\\Velmor\\Phone";
  }
}

struct FileEntry {
  const WCHAR* format;
  int folder;
};

// Index 0 has no file.
const FileEntry kFiles[] = {
    {nullptr, 0},
    {u"%s\\hdx.htm", FOLDER_HELP},
    {u"%s\\Halcyon Deck.lnk", FOLDER_WINDOWS_HELP},
    {u"%s\\Halcyon Deck.exe", FOLDER_PROGRAM},
    {u"%s\\RadioCore.dll", FOLDER_JACKET_MODULES},
    {u"%s\\Halcyon Deck.lnk", FOLDER_START_MENU},
    {u"%s\\Inbox.dat", FOLDER_PROGRAM},
    {u"%s\\Outbox.dat", FOLDER_PROGRAM},
    {u"%s\\CallHist.dat", FOLDER_PROGRAM},
    {u"%s\\HDPrefs.dat", FOLDER_PROGRAM},
    {u"%s\\Halcyon Deck.lnk", FOLDER_STARTUP},
    {u"%s\\Halcyon Deck Device Change.lnk", FOLDER_STARTUP},
};

}  // namespace

LPCWSTR GetFolderPath(int index) {
  static WCHAR buffer[MAX_PATH];
  buffer[0] = 0;
  int language = GetLanguageIndex();
  if (language < LANGUAGE_ENGLISH || language > LANGUAGE_CHINESE_OTHER) return buffer;
  switch (index) {
    case FOLDER_WINDOWS: common::copyText(buffer, std::size(buffer), u"\\Windows"); break;
    case FOLDER_TEMP: common::copyText(buffer, std::size(buffer), u"\\Temp"); break;
    case FOLDER_START_MENU: GetSpecialFolderOr(CSIDL_STARTMENU, buffer, u"\\Windows\\Start Menu"); break;
    case FOLDER_WINDOWS_HELP: common::copyText(buffer, std::size(buffer), u"\\Windows\\Help"); break;
    case FOLDER_JACKET:
    case FOLDER_JACKET_MODULES: common::copyText(buffer, std::size(buffer), GetJacketFolder(nullptr)); break;
    case FOLDER_PROGRAM: common::copyText(buffer, std::size(buffer), programFolder(language)); break;
    case FOLDER_HELP:
      common::formatText(buffer, std::size(buffer), u"%s\\%s\\Help", GetJacketFolder(nullptr),
                         GetLanguageFolderName());
      break;
    case FOLDER_STARTUP: GetSpecialFolderOr(CSIDL_STARTUP, buffer, u"\\Windows\\StartUp"); break;
    default: break;
  }
  return buffer;
}

LPCWSTR GetFilePath(int index) {
  static WCHAR buffers[std::size(kFiles)][MAX_PATH];
  if (index <= 0 || index >= static_cast<int>(std::size(kFiles))) {
    static WCHAR empty[1];
    return empty;
  }
  WCHAR* buffer = buffers[index];
  common::formatText(buffer, MAX_PATH, kFiles[index].format, GetFolderPath(kFiles[index].folder));
  return buffer;
}

bool GetSpecialFolderPath(int folderId, LPWSTR buffer) {
  return buffer && SHGetSpecialFolderPath(nullptr, buffer, folderId, FALSE);
}

void GetSpecialFolderOr(int folderId, LPWSTR buffer, LPCWSTR defaultText) {
  if (!buffer) return;
  if (!GetSpecialFolderPath(folderId, buffer)) common::copyText(buffer, MAX_PATH, defaultText ? defaultText : u"");
}

LPWSTR GetHelpLink(LPCWSTR topic) {
  if (!topic) topic = u"Main_Contents";
  LPCWSTR page = GetFilePath(FILE_HELP_PAGE);
  size_t chars = std::u16string_view(page).size() + std::u16string_view(topic).size() + 2;
  auto* link = new (std::nothrow) WCHAR[chars];
  if (!link) return nullptr;
  common::formatText(link, chars, u"%s#%s", page, topic);
  return link;
}
