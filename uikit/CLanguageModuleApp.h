// The application object of a plug-in module or program: its texts and
// windows come from its language file when there is one (else from its own
// resources), and its help from the product's help at its topic (the
// contents when none is given).
#pragma once

#include "afx/CWinApp.h"

class CLanguageModuleApp : public CWinApp {
 public:
  // Where the language file is looked for: the language's folder of the
  // jacket disk, or by its bare name (a file copied beside the program).
  enum class LanguageFile { InLanguageFolder, ByBareName };

  CLanguageModuleApp(int languageIndex, LPCWSTR helpTopic, LPCWSTR appName = nullptr,
                     LanguageFile file = LanguageFile::InLanguageFolder);
  ~CLanguageModuleApp() override;
  BOOL InitInstance() override;
  int ExitInstance() override;

 protected:
  // Frees the language file before the end, for a program whose language
  // file may go while it runs; its own texts serve from then on.
  void ReleaseLanguage();
  bool HasLanguage() const { return m_language != nullptr; }

 private:
  int m_languageIndex;
  LPCWSTR m_helpTopic;
  LanguageFile m_file;
  HMODULE m_language = nullptr;
  LPWSTR m_helpLink = nullptr;
};
