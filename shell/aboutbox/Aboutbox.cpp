#include "Aboutbox.h"

#include "CAboutDialog.h"
#include "CVersionBlock.h"
#include "Language.h"
#include "afx/CWinApp.h"
#include "hdk/ModuleExports.h"

namespace {

constexpr int kAboutboxLanguageLibrary = 9;

// The library's own texts: its language file on the jacket disk when there
// is one, else the English texts it carries itself.
class LanguageResources {
 public:
  LanguageResources() : m_previous(AfxGetResourceHandle()), m_language(LoadLanguageModule(kAboutboxLanguageLibrary, false)) {
    if (m_language) AfxSetResourceHandle(m_language);
  }
  ~LanguageResources() {
    if (!m_language) return;
    AfxSetResourceHandle(m_previous);
    FreeLibrary(m_language);
  }
  LanguageResources(const LanguageResources&) = delete;
  LanguageResources& operator=(const LanguageResources&) = delete;

 private:
  HINSTANCE m_previous;
  HMODULE m_language;
};

}  // namespace

INT_PTR ShowAboutDialog(HWND parent) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  LanguageResources texts;
  CAboutDialog dialog(CWnd::FromHandle(parent));
  return dialog.DoModal();
}

void GetVersionInfo(CString& comments, CString& productVersion) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The version block is the library's own, never the language file's.
  CVersionBlock block(AfxGetInstanceHandle());
  comments = block.GetComments().value_or(CString());
  productVersion = block.GetProductVersion().value_or(CString());
}

// The modules find the screen by its name at run time (SMS Tools > Info).
HDK_EXPORT_TABLE(HDK_EXPORT("ShowAboutDialog", ShowAboutDialog));
