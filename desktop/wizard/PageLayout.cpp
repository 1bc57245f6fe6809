#include "PageLayout.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "win32/dialogs.h"
#include "win32/gdi.h"
#include "win32/paint.h"

namespace {

struct Header {
  WNDPROC original;
  HBITMAP bitmap;
};
std::map<HWND, Header> headers;

LRESULT HeaderProcedure(HWND control, UINT message, WPARAM w, LPARAM l) {
  Header header = headers[control];
  if (message == WM_PAINT) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(control, &paint);
    RECT area{};
    GetClientRect(control, &area);
    BITMAP info{};
    if (header.bitmap && GetObjectW(header.bitmap, sizeof info, &info)) {
      HDC source = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(source, header.bitmap);
      HBRUSH background = CreateSolidBrush(GetPixel(source, 0, 0));
      FillRect(dc, &area, background);
      DeleteObject(background);
      BitBlt(dc, (area.right - info.bmWidth) / 2, (area.bottom - info.bmHeight) / 2, info.bmWidth, info.bmHeight,
             source, 0, 0, SRCCOPY);
      SelectObject(source, old);
      DeleteDC(source);
    }
    EndPaint(control, &paint);
    return 0;
  }
  if (message == WM_ERASEBKGND) return 1;
  if (message == WM_NCDESTROY) {
    if (header.bitmap) DeleteObject(header.bitmap);
    headers.erase(control);
  }
  return CallWindowProcW(header.original, control, message, w, l);
}

// One font per kind for all its controls: made by the first, deleted with the
// last.
class SharedFont {
 public:
  SharedFont(LONG weight, LONG points) : weight_(weight), points_(points) {}
  void Apply(HWND control) {
    if (!font_) {
      LOGFONTW form{};
      HFONT base = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
      GetObjectW(base ? base : GetStockObject(SYSTEM_FONT), sizeof form, &form);
      if (weight_) form.lfWeight = weight_;
      if (points_) {
        HDC dc = GetDC(control);
        form.lfHeight = -((points_ * GetDeviceCaps(dc, LOGPIXELSY) + 36) / 72);
        ReleaseDC(control, dc);
      }
      font_ = CreateFontIndirectW(&form);
    }
    ++users_;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  }
  void Release() {
    if (users_ > 0 && --users_ == 0) {
      DeleteObject(font_);
      font_ = nullptr;
    }
  }

 private:
  LONG weight_, points_;
  HFONT font_ = nullptr;
  int users_ = 0;
};

SharedFont bold(FW_BOLD, 0);
SharedFont small(0, 9);

struct FontUser {
  WNDPROC original;
  SharedFont* font;
};
std::map<HWND, FontUser> fontUsers;

LRESULT FontProcedure(HWND control, UINT message, WPARAM w, LPARAM l) {
  FontUser user = fontUsers[control];
  if (message == WM_NCDESTROY) {
    user.font->Release();
    fontUsers.erase(control);
  }
  return CallWindowProcW(user.original, control, message, w, l);
}

void UseFont(HWND page, SharedFont& font, std::initializer_list<int> ids) {
  for (int id : ids) {
    HWND control = GetDlgItem(page, id);
    if (!control || fontUsers.count(control)) continue;
    font.Apply(control);
    fontUsers[control] = {
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(control, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(FontProcedure))),
        &font};
  }
}

bool IsStaticText(HWND control) {
  WCHAR name[32] = {};
  GetClassNameW(control, name, 32);
  std::u16string kind(name);
  for (auto& c : kind) c = char16_t(c >= 'a' && c <= 'z' ? c - 32 : c);
  return kind == u"STATIC" && GetWindowTextLengthW(control) > 0;
}

RECT PlaceInPage(HWND page, HWND control) {
  RECT place{};
  GetWindowRect(control, &place);
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

void FitText(HWND page, HWND control) {
  RECT place = PlaceInPage(page, control), inner{};
  GetClientRect(control, &inner);
  int border = (place.bottom - place.top) - inner.bottom;
  std::u16string text(size_t(GetWindowTextLengthW(control)) + 1, u'\0');
  GetWindowTextW(control, text.data(), int(text.size()));
  HDC dc = GetDC(control);
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
  RECT measure{0, 0, inner.right, 0};
  DrawTextW(dc, text.c_str(), -1, &measure, DT_CALCRECT | DT_WORDBREAK);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  MoveWindow(control, place.left, place.top, place.right - place.left, measure.bottom + border, TRUE);
}

// The page's bottom row: "Select Next to continue" and the buttons.
constexpr int kBottomRow[] = {4110, 1003, 1002, 2};
constexpr int kBottomRowGap = 7;

// Texts that need more lines than the page's template allows push the
// bottom row down, and the page grows by as much, so that nothing stacked
// runs into "Select Next to continue" or hides a button below the page.
void MakeRoom(HWND page, const std::vector<StackStep>& steps) {
  int lowest = 0;
  for (const auto& step : steps) {
    for (int id : step.controls) {
      if (HWND control = GetDlgItem(page, id)) lowest = std::max<int>(lowest, PlaceInPage(page, control).bottom);
    }
  }
  int rowTop = INT32_MAX;
  for (int id : kBottomRow) {
    if (HWND control = GetDlgItem(page, id)) rowTop = std::min<int>(rowTop, PlaceInPage(page, control).top);
  }
  const int shift = lowest + kBottomRowGap - rowTop;
  if (rowTop == INT32_MAX || shift <= 0) return;
  for (int id : kBottomRow) {
    if (HWND control = GetDlgItem(page, id)) {
      RECT place = PlaceInPage(page, control);
      MoveWindow(control, place.left, place.top + shift, place.right - place.left, place.bottom - place.top, TRUE);
    }
  }
  RECT frame{};
  GetWindowRect(page, &frame);
  MoveWindow(page, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top + shift, TRUE);
}

}  // namespace

void AttachHeaderBitmap(HWND page, HINSTANCE resources) {
  HWND control = GetDlgItem(page, 4101);
  if (!control || headers.count(control)) return;
  WCHAR name[16] = {};
  GetWindowTextW(control, name, 16);
  // "#102" names the bitmap by its number.
  UINT number = 0;
  for (const WCHAR* c = name + 1; name[0] == u'#' && *c >= u'0' && *c <= u'9'; ++c) number = number * 10 + (*c - u'0');
  HBITMAP bitmap = number ? LoadBitmapW(resources, MAKEINTRESOURCEW(number)) : nullptr;
  headers[control] = {
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(control, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(HeaderProcedure))),
      bitmap};
  InvalidateRect(control, nullptr, TRUE);
}

void Stack(HWND page, const StackStep& step) {
  HWND before = nullptr;
  for (int id : step.controls) {
    HWND control = GetDlgItem(page, id);
    if (!control) continue;
    if (IsStaticText(control)) FitText(page, control);
    if (before) {
      RECT above = PlaceInPage(page, before), place = PlaceInPage(page, control);
      MoveWindow(control, place.left, above.bottom + step.gap, place.right - place.left, place.bottom - place.top,
                 TRUE);
    }
    before = control;
  }
}

void LayOutPage(HWND page, UINT dialog) {
  std::vector<StackStep> steps;
  switch (dialog) {
    case 101:
      UseFont(page, bold, {4104});
      steps = {{14, {4103, 4104}}, {0, {4104, 4111}}, {0, {4104, 4105}}};
      for (int i = 0; i < 4; ++i) {
        steps.push_back({7, {4105 + i, 4112 + i}});
        steps.push_back({7, {4105 + i, 4106 + i}});
      }
      break;
    case 117:
      UseFont(page, bold, {4115, 4114, 4112, 4113});
      steps = {{0, {4114, 4103}}, {14, {4103, 4115}}, {0, {4115, 4104}}, {14, {4104, 4118}},
               {7, {4118, 4119, 4120}}, {14, {4104, 4112}}, {7, {4118, 4113}}, {21, {4120, 1004}}};
      break;
    case 118:
      UseFont(page, bold, {4116, 4117, 4118});
      UseFont(page, small, {4122, 4123, 4124});
      steps = {{7, {4121, 4117}}, {7, {4121, 4125, 4122, 4123, 4124, 4118}}, {7, {4124, 4126}}};
      break;
    case 116:
      steps = {{21, {4103, 4104}}, {21, {4103, 4100, 4105}}};
      break;
    case 115:
      steps = {{21, {4103, 4104}}, {21, {4103, 4097, 4105}}};
      break;
    case 121:
      steps = {{7, {4103, 4104}}};
      break;
  }
  for (const auto& step : steps) Stack(page, step);
  MakeRoom(page, steps);
}
