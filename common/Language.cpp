#include "Language.h"

#include <iterator>

#include "Jacket.h"
#include "RegistryKey.h"
#include "TextBuffer.h"

namespace {

// Primary language identifiers.
constexpr DWORD LANG_CHINESE = 0x04, LANG_GERMAN = 0x07, LANG_SPANISH = 0x0A, LANG_FRENCH = 0x0C,
                LANG_ITALIAN = 0x10;
constexpr DWORD kChineseTaiwan = 1028;

const WCHAR* const kLanguageFolders[] = {u"en", u"de", u"fr", u"it", u"es", u"zhTW", u"zhCN"};

const WCHAR* const kLanguageFiles[] = {
    u"RadioCoreLang.dll",   u"HdxLang.dll",         u"VoiceLang.dll",        u"SmsLang.dll",
    u"LauncherLang.dll",    u"ZsaLang.dll",         u"PhonebookLang.dll",    u"LinkpanelcfgLang.dll",
    u"CarriersetLang.dll",  u"AboutboxLang.dll",    u"DiagnosticsLang.dll",  u"AutosetupLang.dll",
    u"AutoremoveLang.dll",  u"ChanmuxLang.dll",     u"HD FirmwareLang.dll",
};

}  // namespace

int LanguageIndexOfLcid(DWORD lcid) {
  switch (lcid & 0x3FF) {
    case LANG_CHINESE: return lcid == kChineseTaiwan ? LANGUAGE_CHINESE_TAIWAN : LANGUAGE_CHINESE_OTHER;
    case LANG_GERMAN: return LANGUAGE_GERMAN;
    case LANG_SPANISH: return LANGUAGE_SPANISH;
    case LANG_FRENCH: return LANGUAGE_FRENCH;
    case LANG_ITALIAN: return LANGUAGE_ITALIAN;
    default: return LANGUAGE_ENGLISH;
  }
}

int GetLanguageIndex() {
  RegistryKey international(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\International");
  return LanguageIndexOfLcid(international.getDword(u"LCID"));
}

LPCWSTR GetLanguageFolderName() {
  static WCHAR buffer[8];
  common::copyText(buffer, std::size(buffer), kLanguageFolders[GetLanguageIndex()]);
  return buffer;
}

LPCWSTR GetLanguageModulePath(int index, bool bareName) {
  static WCHAR buffer[MAX_PATH];
  if (index < 0 || index >= static_cast<int>(std::size(kLanguageFiles))) {
    buffer[0] = 0;
  } else if (bareName) {
    common::copyText(buffer, std::size(buffer), kLanguageFiles[index]);
  } else {
    common::formatText(buffer, std::size(buffer), u"%s\\%s\\%s", GetJacketFolder(nullptr), GetLanguageFolderName(),
                       kLanguageFiles[index]);
  }
  return buffer;
}

HMODULE LoadLanguageModule(int index, bool bareName) {
  LPCWSTR path = GetLanguageModulePath(index, bareName);
  return *path ? LoadDriver(path) : nullptr;
}
