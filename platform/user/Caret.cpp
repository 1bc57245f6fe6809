// One caret per thread, drawn by inverting its rectangle in its window (a
// bitmap caret inverts where the bitmap is white). It does not blink: a
// steady caret keeps screenshots stable.
#include "Caret.h"

#include "WindowManager.h"
#include "win32/errors.h"
#include "win32/input.h"
#include "win32/paint.h"

namespace hdk::user {
namespace {

struct Caret {
  HWND window = nullptr;
  HBITMAP bitmap = nullptr;
  int width = 0;
  int height = 0;
  POINT position{0, 0};
  int hidden = 1;  // a new caret is hidden until ShowCaret
  bool drawn = false;
  bool paintHidden = false;
};

thread_local Caret caret;

void invert() {
  HDC dc = GetDC(caret.window);
  if (!dc) return;
  if (caret.bitmap) {
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, caret.bitmap);
    BitBlt(dc, caret.position.x, caret.position.y, caret.width, caret.height, source, 0, 0, SRCINVERT);
    SelectObject(source, old);
    DeleteDC(source);
  } else {
    PatBlt(dc, caret.position.x, caret.position.y, caret.width, caret.height, DSTINVERT);
  }
  ReleaseDC(caret.window, dc);
  caret.drawn = !caret.drawn;
}

// Draws or removes the caret so that it shows exactly when it should.
void settle() {
  bool wanted = caret.window && caret.hidden == 0 && !caret.paintHidden && IsWindowVisible(caret.window);
  if (wanted != caret.drawn) invert();
}

}  // namespace

void hideCaretForPaint(HWND window) {
  if (caret.window != window || caret.paintHidden) return;
  caret.paintHidden = true;
  settle();
}

void showCaretAfterPaint(HWND window) {
  if (caret.window != window || !caret.paintHidden) return;
  caret.paintHidden = false;
  settle();
}

void caretWindowGone(HWND window) {
  if (caret.window == window) caret = Caret{};
}

}  // namespace hdk::user

using hdk::user::caret;

BOOL CreateCaret(HWND window, HBITMAP bitmap, int width, int height) {
  auto local = hdk::user::WindowManager::instance().find(window);
  if (!local || local->queue != hdk::user::MessageQueue::current()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  DestroyCaret();
  caret.window = window;
  caret.bitmap = bitmap;
  caret.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  caret.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  if (bitmap) {
    BITMAP info{};
    if (GetObjectW(bitmap, sizeof info, &info)) {
      caret.width = info.bmWidth;
      caret.height = info.bmHeight;
    }
  }
  return TRUE;
}

BOOL DestroyCaret() {
  if (!caret.window) return FALSE;
  caret.hidden = 1;
  hdk::user::settle();
  caret = hdk::user::Caret{};
  return TRUE;
}

BOOL ShowCaret(HWND window) {
  if (!caret.window || (window && window != caret.window) || caret.hidden == 0) return FALSE;
  --caret.hidden;
  hdk::user::settle();
  return TRUE;
}

BOOL HideCaret(HWND window) {
  if (!caret.window || (window && window != caret.window)) return FALSE;
  ++caret.hidden;
  hdk::user::settle();
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  if (!caret.window) return FALSE;
  bool drawn = caret.drawn;
  if (drawn) hdk::user::invert();
  caret.position = POINT{x, y};
  if (drawn) hdk::user::invert();
  return TRUE;
}

BOOL GetCaretPos(LPPOINT point) {
  if (!point || !caret.window) return FALSE;
  *point = caret.position;
  return TRUE;
}
