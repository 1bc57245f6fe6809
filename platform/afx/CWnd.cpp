// Window objects: the handle maps, creation and subclassing, dispatch
// through message maps, reflection and command routing.
#include "afx/CWnd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "ThreadState.h"
#include "afx/CDialog.h"
#include "afx/CWinApp.h"
#include "afx/Gdi.h"
#include "hdk/WindowCreationHook.h"
#include "win32/paint.h"
#include "win32/strings.h"

IMPLEMENT_DYNAMIC(CWnd, CObject)

// The object the hook waits for takes the window before its first message.
void afxAttachCreated(CWnd* object, HWND window) {
  object->attachPermanent(window);
  object->PreSubclassWindow();
  auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  if (previous != &AfxWndProc) object->m_pfnSuper = previous;
}

namespace {

constexpr char16_t kDialogClass[] = u"Dialog";

void creationHook(HWND window, const CREATESTRUCTW* create) {
  auto& state = afx::threadState();
  CWnd* waiting = state.windowInit;
  if (!waiting) return;
  // A dialog object waits for a dialog window: windows made before it (a
  // page that could not be made leaves its object waiting) are not its.
  if (waiting->IsKindOf(RUNTIME_CLASS(CDialog)) &&
      (!create || !create->lpszClass || lstrcmpiW(create->lpszClass, kDialogClass) != 0)) {
    return;
  }
  state.windowInit = nullptr;
  afxAttachCreated(waiting, window);
}

}  // namespace

void AfxHookWindowCreate(CWnd* window) {
  afx::threadState().windowInit = window;
  hdk::setWindowCreationHook(creationHook);
}

BOOL AfxUnhookWindowCreate() {
  auto& state = afx::threadState();
  hdk::setWindowCreationHook(nullptr);
  bool consumed = state.windowInit == nullptr;
  state.windowInit = nullptr;
  return consumed ? TRUE : FALSE;
}

LPCWSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  // One name per combination, kept for the process's life.
  thread_local std::u16string name;
  char narrow[96];
  snprintf(narrow, sizeof narrow, "Afx:%x:%lx:%lx:%lx", classStyle, reinterpret_cast<unsigned long>(cursor),
           reinterpret_cast<unsigned long>(background), reinterpret_cast<unsigned long>(icon));
  name.assign(narrow, narrow + strlen(narrow));
  WNDCLASSW existing{};
  if (!GetClassInfoW(nullptr, name.c_str(), &existing)) {
    WNDCLASSW windowClass{};
    windowClass.style = classStyle;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hCursor = cursor;
    windowClass.hbrBackground = background;
    windowClass.hIcon = icon;
    windowClass.lpszClassName = name.c_str();
    if (!RegisterClassW(&windowClass)) return nullptr;
  }
  return name.c_str();
}

LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* object = CWnd::FromHandlePermanent(window);
  if (!object) return DefWindowProcW(window, message, wParam, lParam);
  AFX_MANAGE_STATE(object->m_pModuleState);
  auto& state = afx::threadState();
  MSG previous = state.lastMessage;
  state.lastMessage = MSG{window, message, wParam, lParam, 0, {0, 0}};
  LRESULT result = 0;
  if (message == WM_NCDESTROY) {
    result = object->WindowProc(message, wParam, lParam);
    // The object lets go of the window after its last message, whatever
    // its own handler did.
    if (CWnd::FromHandlePermanent(window) == object) {
      WNDPROC super = object->m_pfnSuper;
      if (super && reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWL_WNDPROC)) == &AfxWndProc) {
        SetWindowLongPtrW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(super));
      }
      object->Detach();
      state.lastMessage = previous;
      object->PostNcDestroy();
      return result;
    }
  } else {
    result = object->WindowProc(message, wParam, lParam);
  }
  state.lastMessage = previous;
  return result;
}

CWnd::CWnd() = default;

CWnd::~CWnd() {
  // An object going away takes its window with it; the window's last
  // messages reach only this class's handling.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) ::DestroyWindow(m_hWnd);
  if (m_hWnd) Detach();
}

// Handle maps.

CWnd* CWnd::FromHandlePermanent(HWND window) {
  if (!window) return nullptr;
  auto& map = afx::threadState().permanent;
  auto it = map.find(window);
  return it == map.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND window) {
  if (!window) return nullptr;
  if (CWnd* found = FromHandlePermanent(window)) return found;
  auto& temporary = afx::threadState().temporary;
  auto& slot = temporary[window];
  if (!slot) {
    slot = std::make_unique<CWnd>();
    slot->m_hWnd = window;
  }
  return slot.get();
}

void CWnd::attachPermanent(HWND window) {
  m_hWnd = window;
  m_pModuleState = AfxGetModuleState();
  auto& state = afx::threadState();
  state.permanent[window] = this;
  // A temporary object of the same window has had its day.
  if (auto it = state.temporary.find(window); it != state.temporary.end()) {
    it->second->m_hWnd = nullptr;
    state.temporary.erase(it);
  }
}

BOOL CWnd::Attach(HWND window) {
  if (!window || m_hWnd || FromHandlePermanent(window)) return FALSE;
  attachPermanent(window);
  return TRUE;
}

HWND CWnd::Detach() {
  HWND window = m_hWnd;
  if (window) {
    auto& map = afx::threadState().permanent;
    auto it = map.find(window);
    if (it != map.end() && it->second == this) map.erase(it);
  }
  m_hWnd = nullptr;
  return window;
}

// Creation.

BOOL CWnd::PreCreateWindow(CREATESTRUCTW& create) {
  if (!create.lpszClass) create.lpszClass = AfxRegisterWndClass(0);
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param) {
  CREATESTRUCTW create{param, AfxGetInstanceHandle(), idOrMenu, parent, height, width, y, x,
                       static_cast<LONG>(style), windowName, className, exStyle};
  if (!PreCreateWindow(create)) {
    PostNcDestroy();
    return FALSE;
  }
  AfxHookWindowCreate(this);
  HWND window = CreateWindowExW(create.dwExStyle, create.lpszClass, create.lpszName, static_cast<DWORD>(create.style),
                                create.x, create.y, create.cx, create.cy, create.hwndParent, create.hMenu,
                                create.hInstance, create.lpCreateParams);
  // A window that never came to be leaves the object to its clean-up.
  if (!AfxUnhookWindowCreate()) PostNcDestroy();
  return window ? TRUE : FALSE;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param) {
  return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), param);
}

BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void*) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

void CWnd::PostNcDestroy() {}

void CWnd::PreSubclassWindow() {}

BOOL CWnd::OfferModalTurn() { return FALSE; }

BOOL CWnd::SubclassWindow(HWND window) {
  if (!Attach(window)) return FALSE;
  PreSubclassWindow();
  auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  if (!previous) {
    Detach();
    return FALSE;
  }
  if (previous != &AfxWndProc) m_pfnSuper = previous;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  HWND control = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
  return control ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  if (!m_hWnd) return nullptr;
  if (m_pfnSuper) SetWindowLongPtrW(m_hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

// Dispatch.

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *result = 1;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    LRESULT answer = 0;
    if (!OnNotify(wParam, lParam, &answer)) return FALSE;
    *result = answer;
    return TRUE;
  }
  // An owner-drawn control draws itself when its object says how.
  if (message == WM_DRAWITEM && lParam) {
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (item->CtlType != ODT_MENU && ReflectLastMsg(item->hwndItem, result)) return TRUE;
  }
  if (message == WM_MEASUREITEM && lParam) {
    auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    HWND control = item->CtlType != ODT_MENU ? ::GetDlgItem(m_hWnd, static_cast<int>(item->CtlID)) : nullptr;
    if (control && ReflectLastMsg(control, result)) return TRUE;
  }
  UINT kind = 0;
  UINT lookup = message;
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    lookup = WM_CTLCOLOR;
    kind = message - WM_CTLCOLORMSGBOX;
  }
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), lookup, 0, 0);
  if (!entry) return FALSE;
  AFX_MSGCALL call{message, wParam, lParam, 0, kind, nullptr};
  if (!entry->pfn(this, call)) return FALSE;
  *result = call.result;
  return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
  const MSG& message = afx::threadState().lastMessage;
  return DefWindowProc(message.message, message.wParam, message.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* message) {
  for (HWND window = message->hwnd; window; window = ::GetParent(window)) {
    if (CWnd* object = FromHandlePermanent(window)) {
      if (object->PreTranslateMessage(message)) return TRUE;
    }
    if (window == stop) break;
  }
  return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  auto control = reinterpret_cast<HWND>(lParam);
  int code = HIWORD(wParam);
  if (!control) {
    // Menus, command bars and accelerators.
    code = CN_COMMAND;
  } else {
    if (ReflectLastMsg(control)) return TRUE;
  }
  return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header) return FALSE;
  if (ReflectLastMsg(header->hwndFrom, result)) return TRUE;
  AFX_NOTIFY notify{result, header};
  return OnCmdMsg(static_cast<UINT>(header->idFrom), static_cast<int>(MAKELONG(LOWORD(header->code), WM_NOTIFY)),
                  &notify, nullptr);
}

BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result) {
  CWnd* object = FromHandlePermanent(child);
  if (!object) return FALSE;
  const MSG& message = afx::threadState().lastMessage;
  return object->OnChildNotify(message.message, message.wParam, message.lParam, result);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    int code = HIWORD(wParam);
    return OnCmdMsg(0, static_cast<int>(MAKELONG(code, WM_REFLECT_BASE + WM_COMMAND)), nullptr, nullptr);
  }
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    LRESULT ignored = 0;
    AFX_NOTIFY notify{result ? result : &ignored, header};
    return OnCmdMsg(0, static_cast<int>(MAKELONG(LOWORD(header->code), WM_REFLECT_BASE + WM_NOTIFY)), &notify,
                    nullptr);
  }
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0);
    if (!entry) return FALSE;
    AFX_MSGCALL call{message, wParam, lParam, 0, message - WM_CTLCOLORMSGBOX, nullptr};
    if (!entry->pfn(this, call)) return FALSE;
    if (result) *result = call.result;
    return TRUE;
  }
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + message, 0, 0);
  if (!entry) return FALSE;
  AFX_MSGCALL call{message, wParam, lParam, 0, 0, nullptr};
  if (!entry->pfn(this, call)) return FALSE;
  if (result) *result = call.result;
  return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return PostMessageW(m_hWnd, message, wParam, lParam);
}

// Modal loops.

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) ? TRUE : FALSE; }

void CWnd::EndModalLoop(int result) {
  m_nModalResult = result;
  if (m_nFlags & WF_CONTINUEMODAL) {
    m_nFlags &= ~WF_CONTINUEMODAL;
    // Wakes the loop should it wait for a message.
    PostMessage(WM_NULL);
  }
}

namespace {

// One message taken and handled, by the application when there is one.
bool pumpOne(MSG& message) {
  if (CWinApp* app = AfxGetApp()) {
    if (!app->PumpMessage()) return false;
    message = app->m_msgCur;
    return true;
  }
  if (!GetMessageW(&message, nullptr, 0, 0)) return false;
  if (!CWnd::WalkPreTranslateTree(nullptr, &message)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

bool isIdleMessage(const MSG& message) {
  if (CWinApp* app = AfxGetApp()) {
    MSG copy = message;
    return app->IsIdleMessage(&copy);
  }
  return message.message != WM_PAINT && message.message != WM_MOUSEMOVE;
}

}  // namespace

int CWnd::RunModalLoop(DWORD flags) {
  bool idle = true;
  LONG idleCount = 0;
  bool showOnIdle = (flags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
  HWND parent = ::GetParent(m_hWnd);
  m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
  MSG message{};
  for (;;) {
    while (idle && !PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
      if (showOnIdle) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        showOnIdle = false;
      }
      if (!(flags & MLF_NOIDLEMSG) && parent && idleCount == 0) {
        SendMessageW(parent, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(m_hWnd));
      }
      if ((flags & MLF_NOKICKIDLE) || !SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++)) idle = false;
    }
    do {
      if (!ContinueModal()) goto done;
      if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) && OfferModalTurn()) continue;
      if (!pumpOne(message)) {
        // The program is ending: its own loop gets the quit.
        PostQuitMessage(static_cast<int>(message.wParam));
        m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
        return -1;
      }
      if (!ContinueModal()) goto done;
      if (isIdleMessage(message)) {
        idle = true;
        idleCount = 0;
      }
    } while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE));
  }
done:
  m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
  return m_nModalResult;
}

// Control bars.

void CWnd::RepositionBars(UINT first, UINT last, UINT leftOver, UINT flags, LPRECT param, LPCRECT clientRect,
                          BOOL stretch) {
  AFX_SIZEPARENTPARAMS layout{};
  if (clientRect) {
    layout.rect = *clientRect;
  } else {
    ::GetClientRect(m_hWnd, &layout.rect);
  }
  layout.bStretch = stretch;
  layout.bMove = flags != reposQuery;
  HWND leftOverWindow = nullptr;
  for (UINT id = first; id <= last && id <= 0xFFFF; ++id) {
    HWND child = ::GetDlgItem(m_hWnd, static_cast<int>(id));
    if (!child) continue;
    if (id == leftOver) {
      leftOverWindow = child;
      continue;
    }
    SendMessageW(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
  }
  if (!leftOverWindow) leftOverWindow = ::GetDlgItem(m_hWnd, static_cast<int>(leftOver));
  if (flags == reposQuery) {
    if (param) *param = layout.rect;
    return;
  }
  if (flags == reposExtra && param) {
    layout.rect.left += param->left;
    layout.rect.top += param->top;
    layout.rect.right -= param->right;
    layout.rect.bottom -= param->bottom;
  }
  if (leftOverWindow) {
    ::MoveWindow(leftOverWindow, layout.rect.left, layout.rect.top, layout.rect.right - layout.rect.left,
                 layout.rect.bottom - layout.rect.top, TRUE);
  }
}
