#include "HiddenOwner.h"

#include <iterator>

#include "afx/CWinApp.h"
#include "win32/resources.h"

CWnd* CreateHiddenOwner() {
  auto* owner = new CWnd;
  // A caption longer than the buffer is cut, as the title buffer is 260
  // characters on the handheld.
  WCHAR caption[260] = {};
  if (LoadStringW(AfxGetResourceHandle(), kApplicationTitleId, caption, static_cast<int>(std::size(caption))) <= 0) {
    LPCWSTR name = AfxGetAppName();
    int i = 0;
    for (; name && name[i] && i < static_cast<int>(std::size(caption)) - 1; ++i) caption[i] = name[i];
    caption[i] = 0;
  }
  LPCWSTR windowClass = AfxRegisterWndClass(0);
  if (!owner->CreateEx(0, windowClass, caption, 0, 0, 0, 0, 0, nullptr, nullptr)) {
    delete owner;
    return nullptr;
  }
  return owner;
}

void DestroyHiddenOwner(CWnd*& owner) {
  if (!owner) return;
  owner->DestroyWindow();
  delete owner;
  owner = nullptr;
}
