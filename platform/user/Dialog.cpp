// Dialogs from templates: CreateDialogParamW, DialogBoxParamW and its modal
// loop, EndDialog, DefDlgProcW and the dialog units.
#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>

#include "Dialogs.h"
#include "Focus.h"
#include "WindowManager.h"
#include "hdk/DialogTemplate.h"
#include "hdk/ModalResponders.h"
#include "win32/errors.h"
#include "win32/notify.h"

namespace hdk::user {
namespace {

std::mutex gDialogsMutex;
std::map<HWND, std::shared_ptr<DialogState>> gDialogs;

constexpr const char16_t* kDialogClass = u"Dialog";

LRESULT dialogWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcW(window, message, wParam, lParam);
}

void registerDialogClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSW dialogClass{};
    dialogClass.lpfnWndProc = dialogWindowProcedure;
    dialogClass.cbWndExtra = DLGWINDOWEXTRA;
    dialogClass.hbrBackground = GetSysColorBrush(COLOR_STATIC);
    dialogClass.lpszClassName = kDialogClass;
    RegisterClassW(&dialogClass);
  });
}

}  // namespace

std::optional<DialogTemplate> loadDialogTemplate(HINSTANCE instance, LPCWSTR name) {
  HRSRC found = FindResourceW(instance, name, RT_DIALOG);
  if (!found) return std::nullopt;
  const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(instance, found)));
  auto dialog = decodeDialogTemplate(std::span(bytes, SizeofResource(instance, found)));
  if (!dialog) SetLastError(ERROR_INVALID_DATA);
  return dialog;
}

// The dialog font: the template's face at its point size on the handheld's
// 96 dots per inch, else the system font.
HFONT dialogFont(const DialogTemplate& dialog, bool& owned) {
  owned = false;
  if (!(dialog.style & DS_SETFONT) || dialog.pointSize == 0) return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  LOGFONTW lf{};
  lf.lfHeight = -((dialog.pointSize * 96 + 36) / 72);
  lf.lfWeight = FW_NORMAL;
  size_t length = std::min<size_t>(dialog.fontFace.size(), LF_FACESIZE - 1);
  std::copy_n(dialog.fontFace.begin(), length, lf.lfFaceName);
  HFONT font = CreateFontIndirectW(&lf);
  if (!font) return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  owned = true;
  return font;
}

// Average width of the Latin letters (rounded) and the font's height.
void measureBaseUnits(HFONT font, DialogState& state) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  static constexpr char16_t kLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent{};
  TEXTMETRICW metrics{};
  if (GetTextExtentPoint32W(dc, kLetters, 52, &extent) && GetTextMetricsW(dc, &metrics)) {
    state.baseX = std::max<int>(1, (extent.cx / 26 + 1) / 2);
    state.baseY = std::max<int>(1, metrics.tmHeight);
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
}

namespace {

// units * base / divisor to the nearest pixel, a half away from zero, as the
// system's documented conversion does (a multiply-divide that rounds): cut
// off instead, a 137-unit window of a 7-pixel base unit ends at 239 and
// leaves a column of the screen behind it showing.
LONG scaleUnits(LONG units, int base, int divisor) {
  const int64_t product = int64_t{units} * base;
  const int64_t half = divisor / 2;
  return static_cast<LONG>(product >= 0 ? (product + half) / divisor : -((-product + half) / divisor));
}

}  // namespace

RECT toPixels(const DialogState& state, int x, int y, int width, int height) {
  RECT r{x, y, x + width, y + height};
  r.left = scaleUnits(r.left, state.baseX, 4);
  r.right = scaleUnits(r.right, state.baseX, 4);
  r.top = scaleUnits(r.top, state.baseY, 8);
  r.bottom = scaleUnits(r.bottom, state.baseY, 8);
  return r;
}

namespace {

void forget(HWND dialog) {
  std::shared_ptr<DialogState> state;
  {
    std::lock_guard lock(gDialogsMutex);
    auto it = gDialogs.find(dialog);
    if (it == gDialogs.end()) return;
    state = it->second;
    gDialogs.erase(it);
  }
  if (state->ownsFont) DeleteObject(state->font);
}

HWND firstTabStop(HWND dialog) { return GetNextDlgTabItem(dialog, nullptr, FALSE); }

}  // namespace

std::shared_ptr<DialogState> dialogState(HWND window) {
  std::lock_guard lock(gDialogsMutex);
  auto it = gDialogs.find(window);
  return it == gDialogs.end() ? nullptr : it->second;
}

HWND dialogOf(HWND window) {
  for (HWND w = window; w; w = WindowManager::instance().parentOf(w)) {
    if (dialogState(w)) return w;
  }
  return nullptr;
}

}  // namespace hdk::user

using hdk::user::DialogState;
using hdk::user::dialogState;

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC procedure, LPARAM param) {
  auto dialog = hdk::user::loadDialogTemplate(instance, templateName);
  if (!dialog) return nullptr;
  return hdk::user::createDialog(*dialog, instance, owner, procedure, param);
}

HWND hdk::user::createDialog(const DialogTemplate& dialogTemplate, HINSTANCE instance, HWND owner, DLGPROC procedure,
                             LPARAM param, LPCWSTR windowClass) {
  const DialogTemplate* dialog = &dialogTemplate;
  hdk::user::registerDialogClass();
  auto state = std::make_shared<DialogState>();
  state->procedure = procedure;
  state->font = hdk::user::dialogFont(*dialog, state->ownsFont);
  hdk::user::measureBaseUnits(state->font, *state);

  RECT frame = hdk::user::toPixels(*state, dialog->x, dialog->y, dialog->width, dialog->height);
  if (dialog->style & DS_CENTER) {
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    frame.left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    frame.top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    frame.right = frame.left + width;
    frame.bottom = frame.top + height;
  } else if (owner && !(dialog->style & (DS_ABSALIGN | WS_CHILD))) {
    POINT origin{0, 0};
    ClientToScreen(owner, &origin);
    frame.left += origin.x;
    frame.right += origin.x;
    frame.top += origin.y;
    frame.bottom += origin.y;
  }
  DWORD style = dialog->style & ~WS_VISIBLE;
  HWND window = CreateWindowExW(dialog->exStyle, windowClass ? windowClass : hdk::user::kDialogClass,
                                dialog->caption.c_str(), style, frame.left,
                                frame.top, frame.right - frame.left, frame.bottom - frame.top, owner, nullptr,
                                instance, nullptr);
  if (!window) {
    if (state->ownsFont) DeleteObject(state->font);
    return nullptr;
  }
  {
    std::lock_guard lock(hdk::user::gDialogsMutex);
    hdk::user::gDialogs[window] = state;
  }
  for (const auto& item : dialog->items) {
    RECT place = hdk::user::toPixels(*state, item.x, item.y, item.width, item.height);
    HWND control = CreateWindowExW(item.exStyle, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD,
                                   place.left, place.top, place.right - place.left, place.bottom - place.top, window,
                                   reinterpret_cast<HMENU>(static_cast<uintptr_t>(item.id)), instance, nullptr);
    if (!control) {
      DWORD error = GetLastError();
      DestroyWindow(window);
      SetLastError(error);
      return nullptr;
    }
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
    if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) {
      state->defaultId = item.id;
    }
  }
  HWND first = hdk::user::firstTabStop(window);
  if (procedure(window, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && first && IsWindow(first)) {
    state->lastFocus = first;
  }
  if (!IsWindow(window)) return nullptr;
  if (dialog->style & WS_VISIBLE) ShowWindow(window, SW_SHOW);
  if (state->lastFocus && GetActiveWindow() == window) SetFocus(state->lastFocus);
  return window;
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC procedure, LPARAM param) {
  // The owner takes no input from the moment the dialog can be seen.
  bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  HWND dialog = CreateDialogParamW(instance, templateName, owner, procedure, param);
  if (!dialog) {
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    return -1;
  }
  auto state = dialogState(dialog);
  if (!state->ended) {
    hdk::user::cancelModesForBox(dialog);
    ShowWindow(dialog, SW_SHOW);
  }
  MSG message;
  hdk::ModalDialogRequest request{dialog, owner,
                                  IS_INTRESOURCE(templateName) ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(templateName)) : 0,
                                  {}, [dialog](INT_PTR value) { EndDialog(dialog, value); }};
  while (!state->ended && IsWindow(dialog)) {
    // A test's responder takes its turn whenever the dialog waits for input.
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
      request.caption.assign(static_cast<size_t>(GetWindowTextLengthW(dialog)) + 1, u'\0');
      request.caption.resize(static_cast<size_t>(GetWindowTextW(dialog, request.caption.data(),
                                                                static_cast<int>(request.caption.size()))));
      if (hdk::offerModalDialog(request)) continue;
    }
    BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (!got) {
      // The program is ending: leave the quit for its own loop.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (!IsDialogMessageW(dialog, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  if (ownerWasEnabled) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return state->ended ? state->result : 0;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  auto state = dialogState(dialog);
  if (!state) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  state->ended = true;
  state->result = result;
  // As on the desktop system, the owner a modal run disabled takes input
  // again before the dialog hides, so the activation the dialog had goes
  // back to it rather than to the topmost other window (often a command
  // bar the owner owns).
  auto window = hdk::user::WindowManager::instance().find(dialog);
  HWND owner = window ? window->owner : nullptr;
  if (owner && IsWindow(owner) && !IsWindowEnabled(owner)) EnableWindow(owner, TRUE);
  // The modal loop destroys it; what is ended is hidden at once.
  ShowWindow(dialog, SW_HIDE);
  // A loop waiting for a message (the end came with a message sent from
  // another thread, handled inside the wait) must see the end at once.
  PostMessageW(dialog, WM_NULL, 0, 0);
  return TRUE;
}

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = dialogState(dialog);
  if (state && state->procedure && message != WM_NCDESTROY) {
    if (message == WM_NOTIFY) SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
    if (INT_PTR handled = state->procedure(dialog, message, wParam, lParam)) {
      if (message == WM_NOTIFY) return GetWindowLongPtrW(dialog, DWLP_MSGRESULT);
      // These answer with the procedure's own result.
      if (message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN || message == WM_CTLCOLOREDIT ||
          message == WM_CTLCOLORLISTBOX || message == WM_CTLCOLORDLG) {
        return handled;
      }
      return TRUE;
    }
  }
  switch (message) {
    case WM_ACTIVATE:
      if (state && LOWORD(wParam) != WA_INACTIVE) {
        HWND target = state->lastFocus && IsWindow(state->lastFocus) ? state->lastFocus
                                                                     : GetNextDlgTabItem(dialog, nullptr, FALSE);
        SetFocus(target ? target : dialog);
      } else if (state) {
        HWND focus = GetFocus();
        if (focus && hdk::user::dialogOf(focus) == dialog && focus != dialog) state->lastFocus = focus;
      }
      return 0;
    case WM_SETFOCUS:
      if (state && state->lastFocus && IsWindow(state->lastFocus)) SetFocus(state->lastFocus);
      return 0;
    case DM_GETDEFID:
      return state ? MAKELONG(state->defaultId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      if (state) state->defaultId = static_cast<int>(wParam);
      return TRUE;
    case WM_GETFONT:
      return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    case WM_CLOSE:
      // Closing is cancelling, for the procedure to decide.
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return 0;
    case WM_ERASEBKGND: {
      // A dialog is erased with the brush its colour request answers (the
      // static-control colour unless the dialog chooses its own).
      auto brush = reinterpret_cast<HBRUSH>(
          SendMessageW(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
      if (!brush) return DefWindowProcW(dialog, message, wParam, lParam);
      RECT client;
      GetClientRect(dialog, &client);
      return FillRect(reinterpret_cast<HDC>(wParam), &client, brush) ? 1 : 0;
    }
    case WM_NCDESTROY:
      hdk::user::forget(dialog);
      return 0;
    default:
      return DefWindowProcW(dialog, message, wParam, lParam);
  }
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  auto state = dialogState(dialog);
  if (!state || !rect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = hdk::user::toPixels(*state, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  return TRUE;
}

LONG GetDialogBaseUnits() {
  DialogState state;
  hdk::user::measureBaseUnits(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)), state);
  return MAKELONG(state.baseX, state.baseY);
}
