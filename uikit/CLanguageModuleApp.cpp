#include "CLanguageModuleApp.h"

#include "Folders.h"
#include "Language.h"
#include "afx/ModuleState.h"
#include "win32/modules.h"

CLanguageModuleApp::CLanguageModuleApp(int languageIndex, LPCWSTR helpTopic, LPCWSTR appName, LanguageFile file)
    : CWinApp(appName), m_languageIndex(languageIndex), m_helpTopic(helpTopic), m_file(file) {}

CLanguageModuleApp::~CLanguageModuleApp() { delete[] m_helpLink; }

BOOL CLanguageModuleApp::InitInstance() {
  m_language = LoadLanguageModule(m_languageIndex, m_file == LanguageFile::ByBareName);
  if (m_language) AfxSetResourceHandle(m_language);
  // A module opened again after its exit asks anew.
  delete[] m_helpLink;
  m_helpLink = GetHelpLink(m_helpTopic);
  m_pszHelpFilePath = m_helpLink;
  return TRUE;
}

void CLanguageModuleApp::ReleaseLanguage() {
  if (!m_language) return;
  AfxSetResourceHandle(m_hInstance);
  FreeLibrary(m_language);
  m_language = nullptr;
}

int CLanguageModuleApp::ExitInstance() {
  if (m_language) {
    // No window of the module may look up a text in a freed library.
    AfxSetResourceHandle(nullptr);
    FreeLibrary(m_language);
  }
  m_language = nullptr;
  m_pszHelpFilePath = nullptr;
  delete[] m_helpLink;
  m_helpLink = nullptr;
  return CWinApp::ExitInstance();
}
