#include "ModuleWindowOwner.h"

#include "afx/ModuleState.h"

namespace {

constexpr WCHAR kOwnerClass[] = u"LauncherOwner";

}  // namespace

bool CreateDialogWithOwner(CDialog& dialog, UINT templateId, HWND& owner) {
  WNDCLASSW info{};
  if (!GetClassInfoW(AfxGetInstanceHandle(), kOwnerClass, &info)) {
    info.lpfnWndProc = DefWindowProcW;
    info.hInstance = AfxGetInstanceHandle();
    info.lpszClassName = kOwnerClass;
    RegisterClassW(&info);
  }
  owner = CreateWindowExW(0, kOwnerClass, u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, AfxGetInstanceHandle(),
                          nullptr);
  if (!owner) return false;
  if (!dialog.Create(templateId, CWnd::FromHandle(owner))) {
    DestroyOwner(owner);
    return false;
  }
  WCHAR caption[128] = {};
  GetWindowTextW(dialog.m_hWnd, caption, 128);
  SetWindowTextW(owner, caption);
  return true;
}

void DestroyOwner(HWND& owner) {
  if (owner) DestroyWindow(owner);
  owner = nullptr;
}
