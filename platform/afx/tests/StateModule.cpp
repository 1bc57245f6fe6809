// A plug-in module with its own application object, resources and main
// window, for the module-state tests. Each export switches to the module's
// state first.
#include "afx/afxwin.h"
#include "win32/strings.h"
#include "afxtest.h"
#include "hdk/ModuleExports.h"

namespace {

class CModuleApp : public CWinApp {
 public:
  CModuleApp() : CWinApp(u"ModuleApp") {}
  BOOL InitInstance() override {
    ++initCount;
    return TRUE;
  }
  int initCount = 0;
};

CModuleApp theApp;

// A window of the module: what it sees while it handles a message.
class CModuleWnd : public CWnd {
 public:
  CString seenApp;
  CString seenText;
  HINSTANCE seenResources = nullptr;

 protected:
  LRESULT OnAsk(WPARAM, LPARAM) {
    seenApp = AfxGetAppName();
    seenText.LoadString(IDS_WHO);
    seenResources = AfxGetResourceHandle();
    return 7;
  }
  void PostNcDestroy() override { delete this; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CModuleWnd, CWnd)
  ON_MESSAGE(WM_APP, OnAsk)
END_MESSAGE_MAP()

HWND openWindow() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  auto* window = new CModuleWnd;
  if (!window->CreateEx(0, nullptr, u"Module window", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr)) return nullptr;
  AfxGetApp()->m_pMainWnd = window;
  return window->m_hWnd;
}

void seen(HWND window, WCHAR* app, WCHAR* text, HINSTANCE* resources) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  auto* object = static_cast<CModuleWnd*>(CWnd::FromHandlePermanent(window));
  lstrcpyW(app, object->seenApp);
  lstrcpyW(text, object->seenText);
  *resources = object->seenResources;
}

void describe(WCHAR* app, WCHAR* text, HINSTANCE* resources, int* initCount, HWND* mainWindow) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  lstrcpyW(app, AfxGetAppName());
  CString who;
  who.LoadString(IDS_WHO);
  lstrcpyW(text, who);
  *resources = AfxGetResourceHandle();
  *initCount = theApp.initCount;
  CWnd* main = AfxGetMainWnd();
  *mainWindow = main ? main->m_hWnd : nullptr;
}

// The module's end, as its loader asks for it before letting it go.
void endModule() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  AfxSetResourceHandle(nullptr);
  theApp.ExitInstance();
}

}  // namespace

HDK_EXPORT_TABLE(HDK_EXPORT("openWindow", openWindow), HDK_EXPORT("seen", seen),
                 HDK_EXPORT("describe", describe), HDK_EXPORT("endModule", endModule));
