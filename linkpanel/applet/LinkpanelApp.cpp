#include "LinkpanelApp.h"

#include "AppletState.h"

#include "ConnMgrRegistry.h"
#include "Folders.h"
#include "Language.h"
#include "win32/commctrl.h"

namespace linkpanel {
namespace {

using IpClassCall = BOOL (*)(HINSTANCE);

}  // namespace

BOOL CLinkpanelApp::InitInstance() {
  language_ = LoadLanguageModule(LANGMOD_LINKPANELCFG, true);
  if (language_) AfxSetResourceHandle(language_);
  if (LPWSTR link = GetHelpLink(u"GPRS")) {
    helpLink_ = link;
    delete[] link;
    m_pszHelpFilePath = helpLink_.c_str();
  }
  WNDCLASSW existing{};
  if (!GetClassInfoW(m_hInstance, WC_IPADDRESSW, &existing)) {
    netui_ = LoadLibraryW(u"netui.dll");
    auto registerClass = netui_ ? reinterpret_cast<IpClassCall>(GetProcAddress(netui_, "RegisterIPClass")) : nullptr;
    registeredIpClass_ = registerClass && registerClass(m_hInstance);
  }
  setConnMgrMode(connMgrPresent());
  return CWinApp::InitInstance();
}

int CLinkpanelApp::ExitInstance() {
  if (registeredIpClass_) {
    auto unregisterClass = reinterpret_cast<IpClassCall>(GetProcAddress(netui_, "UnregisterIPClass"));
    if (unregisterClass) unregisterClass(m_hInstance);
  }
  if (netui_) FreeLibrary(netui_);
  if (language_) FreeLibrary(language_);
  if (m_pszHelpFilePath == helpLink_.c_str()) m_pszHelpFilePath = nullptr;
  return CWinApp::ExitInstance();
}

void openAppletHelp() {
  if (CLinkpanelApp* app = CLinkpanelApp::instance()) app->WinHelp();
}

}  // namespace linkpanel
