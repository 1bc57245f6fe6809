// Module states and the switch between them.
#include <dlfcn.h>
#include <link.h>

#include "ThreadState.h"
#include "afx/CWinApp.h"

namespace afx {

// Each thread gets its own state, made on first use.
ThreadState& threadState() {
  thread_local ThreadState state;
  return state;
}

namespace detail {

// The main program's link map entry has an empty name, while libraries carry a path. An address
// that belongs to no loaded object counts as program code.
bool isProgramCode(const void* address) {
  Dl_info info{};
  link_map* owner = nullptr;
  if (!dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) || !owner) return true;
  return !owner->l_name || !*owner->l_name;
}

}  // namespace detail
}  // namespace afx

AFX_THREAD_STATE* AfxGetThreadState() { return &afx::threadState(); }

void AfxAddTemporaryObject(std::function<void()> release) {
  afx::threadState().temporaryObjects.push_back(std::move(release));
}

AFX_MODULE_STATE* AfxGetAppModuleState() {
  static AFX_MODULE_STATE state(false, nullptr);
  return &state;
}

// A thread that has set no state uses the program's, so the result is never null.
AFX_MODULE_STATE* AfxGetModuleState() {
  AFX_MODULE_STATE* state = afx::threadState().moduleState;
  return state ? state : AfxGetAppModuleState();
}

// Returns the state in effect, not the stored pointer: if none was set, that is the program's
// state.
AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state) {
  AFX_MODULE_STATE* previous = AfxGetModuleState();
  afx::threadState().moduleState = state;
  return previous;
}

AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) : m_pPrevModuleState(AfxSetModuleState(state)) {
  // A library's application starts when the library is first entered, as it
  // would when the handheld attaches the library.
  if (state && state->m_bDLL && !state->m_bInitialised && state->m_pCurrentWinApp) {
    // Set before InitInstance, so that entering the library again from there does not start it
    // twice. The state has already been switched by then, so AfxGetApp finds the library's
    // application.
    state->m_bInitialised = true;
    state->m_pCurrentWinApp->SetCurrentHandles();
    state->m_pCurrentWinApp->InitInstance();
  }
}

AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2() { AfxSetModuleState(m_pPrevModuleState); }

CWinApp* AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }

HINSTANCE AfxGetInstanceHandle() {
  AFX_MODULE_STATE* state = AfxGetModuleState();
  // Looked up once and kept in the module state; a library is found through an address inside it.
  if (!state->m_hCurrentInstanceHandle) {
    state->m_hCurrentInstanceHandle =
        state->m_bDLL ? hdk::moduleFromAddress(state->m_anchor) : GetModuleHandleW(nullptr);
  }
  return state->m_hCurrentInstanceHandle;
}

HINSTANCE AfxGetResourceHandle() {
  AFX_MODULE_STATE* state = AfxGetModuleState();
  return state->m_hCurrentResourceHandle ? state->m_hCurrentResourceHandle : AfxGetInstanceHandle();
}

// A null resource handle makes AfxGetResourceHandle fall back to the instance handle.
void AfxSetResourceHandle(HINSTANCE resource) { AfxGetModuleState()->m_hCurrentResourceHandle = resource; }

LPCWSTR AfxGetAppName() {
  LPCWSTR name = AfxGetModuleState()->m_lpszCurrentAppName;
  return name ? name : u"";
}

CWnd* AfxGetMainWnd() {
  CWinApp* app = AfxGetApp();
  return app ? app->GetMainWnd() : nullptr;
}
