#include "ToolkitTextBox.h"

#include <algorithm>

#include "win32/commctrl.h"
#include "win32/gdi.h"

namespace {

// Extra room under the last line of a box.
constexpr int kBottomSpace = 10;

// One brush of the labels' background for every box, made on first use and
// kept until the module goes.
HBRUSH LabelBackground() {
  struct Brush {
    HBRUSH handle = CreateSolidBrush(GetSysColor(COLOR_STATIC));
    ~Brush() { DeleteObject(handle); }
  };
  static Brush brush;
  return brush.handle;
}

}  // namespace

BEGIN_MESSAGE_MAP(CToolkitTextBox, CEdit)
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_CHAR()
END_MESSAGE_MAP()

HBRUSH CToolkitTextBox::CtlColor(CDC* dc, UINT) {
  dc->SetBkColor(GetSysColor(COLOR_STATIC));
  return LabelBackground();
}

void CToolkitTextBox::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (IsReadOnly()) {
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_CHAR, ch, MAKELONG(repeat, flags));
    return;
  }
  Default();
}

void CToolkitTextBox::SetText(LPCWSTR text, bool readOnly, CFont* font) {
  CString lines;
  for (LPCWSTR c = text ? text : u""; *c; ++c) {
    if (*c == u'\n') lines += u'\r';
    lines += *c;
  }
  SetWindowText(lines);
  SetReadOnly(readOnly ? TRUE : FALSE);
  if (font) SetFont(font, FALSE);
}

CPoint CToolkitTextBox::GetCharPos(int index) const {
  const auto answer = static_cast<DWORD>(SendMessage(EM_POSFROMCHAR, static_cast<WPARAM>(index)));
  return CPoint(static_cast<int16_t>(LOWORD(answer)), static_cast<int16_t>(HIWORD(answer)));
}

void CToolkitTextBox::FitToText(int mode, CRect& rect) {
  // The text wraps at the width the box is given, so it is measured there.
  CRect place;
  GetWindowRect(&place);
  GetParent()->ScreenToClient(&place);
  const int width = std::max(0, static_cast<int>(rect.right - rect.left));
  if (place.Width() != width) MoveWindow(place.left, place.top, width, std::max(1, place.Height()), FALSE);

  const int length = GetWindowTextLength();
  int textHeight = 0;
  {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetFont());
    textHeight = GetCharPos(length - 1).y + dc.GetTextExtent(u"M", 1).cy + kBottomSpace;
    dc.SelectObject(old);
  }
  const int available = rect.bottom - rect.top;
  int left = rect.left;
  int top = rect.top;
  int height = textHeight;
  switch (mode) {
    case kFitTop:
      height = std::min(textHeight, available);
      rect.top = top + height;
      break;
    case kFitCentred:
    case kFitThird:
      if (mode == kFitCentred && GetLineCount() == 1) left += (rect.Width() - GetCharPos(length - 1).x) / 3;
      if (textHeight < available) {
        top += (available - textHeight) / 3;
      } else {
        height = available;
      }
      rect.top = top + height;
      break;
    case kFitFill:
      height = available;
      break;
    default:
      break;
  }
  MoveWindow(left, top, std::max(0, static_cast<int>(rect.right) - left), height, TRUE);
  if (IsReadOnly() && height >= textHeight) {
    ModifyStyle(WS_VSCROLL, 0);
  } else {
    ModifyStyle(0, WS_VSCROLL);
  }
  Invalidate();
}
