// Module state: each module (the program, and every plug-in library loaded
// by LoadLibraryW) has its own application object, instance and resource
// handles and application name. A thread works under one module's state at
// a time; every export of a module switches to its own state first
// (AFX_MANAGE_STATE), and every window is dispatched under the state of the
// module that made it.
#pragma once

#include "hdk/Modules.h"
#include "win32/types.h"
#include "win32/modules.h"

class CWinApp;

struct AFX_MODULE_STATE {
  AFX_MODULE_STATE(bool dll, const void* anchor) : m_bDLL(dll), m_anchor(anchor) {}
  AFX_MODULE_STATE(const AFX_MODULE_STATE&) = delete;
  AFX_MODULE_STATE& operator=(const AFX_MODULE_STATE&) = delete;

  CWinApp* m_pCurrentWinApp = nullptr;
  // Null until first asked: a library's handle is known once its loader has
  // it, which is after its objects are constructed.
  HINSTANCE m_hCurrentInstanceHandle = nullptr;
  HINSTANCE m_hCurrentResourceHandle = nullptr;
  LPCWSTR m_lpszCurrentAppName = nullptr;
  const bool m_bDLL;
  // An address inside the module, to find its handle by.
  const void* const m_anchor;
  // A library's application has run InitInstance (the handheld runs it when
  // the library is attached; here at the first switch to its state).
  bool m_bInitialised = false;
};

// The program's own state.
AFX_MODULE_STATE* AfxGetAppModuleState();
// The state the calling thread works under (the program's unless switched).
AFX_MODULE_STATE* AfxGetModuleState();
// Makes `state` current for the calling thread; gives the previous one.
AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state);

// Switches the thread to a module's state for a scope, and back.
class AFX_MAINTAIN_STATE2 {
 public:
  explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state);
  ~AFX_MAINTAIN_STATE2();
  AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
  AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

 private:
  AFX_MODULE_STATE* m_pPrevModuleState;
};
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p)

namespace afx::detail {
// Whether the address lies in the program rather than in a library.
bool isProgramCode(const void* address);
}

// The state of the module this is compiled into: hidden, so that every
// library keeps its own copy instead of sharing the first one loaded.
[[gnu::visibility("hidden")]] inline AFX_MODULE_STATE* AfxGetStaticModuleState() {
  static AFX_MODULE_STATE own(true, &hdk::detail::moduleAnchor);
  static AFX_MODULE_STATE* const state =
      afx::detail::isProgramCode(&hdk::detail::moduleAnchor) ? AfxGetAppModuleState() : &own;
  return state;
}

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE resource);
LPCWSTR AfxGetAppName();
class CWnd;
CWnd* AfxGetMainWnd();
