#include "LinkpanelApp.h"

#include "AppletState.h"

#include "ConnMgrRegistry.h"
#include "Language.h"
#include "win32/commctrl.h"

namespace linkpanel {
namespace {

using IpClassCall = BOOL (*)(HINSTANCE);

}  // namespace

CLinkpanelApp::CLinkpanelApp()
    : CLanguageModuleApp(LANGMOD_LINKPANELCFG, u"GPRS", u"Linkpanel", LanguageFile::ByBareName) {
  instance_ = this;
}

BOOL CLinkpanelApp::InitInstance() {
  CLanguageModuleApp::InitInstance();
  WNDCLASSW existing{};
  if (!GetClassInfoW(m_hInstance, WC_IPADDRESSW, &existing)) {
    netui_ = LoadLibraryW(u"netui.dll");
    auto registerClass = netui_ ? reinterpret_cast<IpClassCall>(GetProcAddress(netui_, "RegisterIPClass")) : nullptr;
    registeredIpClass_ = registerClass && registerClass(m_hInstance);
  }
  setConnMgrMode(connMgrPresent());
  return TRUE;
}

int CLinkpanelApp::ExitInstance() {
  if (registeredIpClass_) {
    auto unregisterClass = reinterpret_cast<IpClassCall>(GetProcAddress(netui_, "UnregisterIPClass"));
    if (unregisterClass) unregisterClass(m_hInstance);
  }
  if (netui_) FreeLibrary(netui_);
  return CLanguageModuleApp::ExitInstance();
}

void openAppletHelp() {
  if (CLinkpanelApp* app = CLinkpanelApp::instance()) app->WinHelp();
}

}  // namespace linkpanel
