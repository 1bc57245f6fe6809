// The handheld's language, from its locale, and the language files that carry
// each program's texts on the jacket disk. Texts are returned in a buffer of
// the function's own, valid until its next call.
#pragma once

#include "win32/modules.h"
#include "win32/types.h"

// Language indexes.
enum LanguageIndex : int {
  LANGUAGE_ENGLISH = 0,
  LANGUAGE_GERMAN = 1,
  LANGUAGE_FRENCH = 2,
  LANGUAGE_ITALIAN = 3,
  LANGUAGE_SPANISH = 4,
  LANGUAGE_CHINESE_TAIWAN = 5,
  LANGUAGE_CHINESE_OTHER = 6,
};

// Language-file indexes: one per component.
enum LanguageModule : int {
  LANGMOD_RADIOCORE = 0,
  LANGMOD_HDX = 1,
  LANGMOD_VOICE = 2,
  LANGMOD_SMS = 3,
  LANGMOD_LAUNCHER = 4,
  LANGMOD_STATUSSTRIP = 5,
  LANGMOD_PHONEBOOK = 6,
  LANGMOD_LINKPANELCFG = 7,
  LANGMOD_CARRIERSET = 8,
  LANGMOD_ABOUTBOX = 9,
  LANGMOD_DIAGNOSTICS = 10,
  LANGMOD_AUTOSETUP = 11,
  LANGMOD_AUTOREMOVE = 12,
  LANGMOD_CHANMUX = 13,
  LANGMOD_FIRMWARE = 14,
};

// The language of the locale (registry "LCID"; English when it is missing).
int GetLanguageIndex();
// The language index of one locale identifier.
int LanguageIndexOfLcid(DWORD lcid);
// "en", "de", "fr", "it", "es", "zhTW" or "zhCN".
LPCWSTR GetLanguageFolderName();
// The file name alone with `bareName`, else the file in the language's folder
// of the jacket disk ("\Velmor Disk\de\SmsLang.dll"). Empty for an unknown index.
LPCWSTR GetLanguageModulePath(int index, bool bareName);
// Loads the language file so that its resources can be read; null when it
// cannot be loaded (the program keeps its built-in texts). The caller frees it.
HMODULE LoadLanguageModule(int index, bool bareName);
