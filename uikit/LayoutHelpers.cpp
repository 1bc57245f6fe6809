/*
 * Moves and sizes dialog controls by measuring their texts and fonts. The helpers read a control's
 * rectangle in parent coordinates, change some of its edges and pass it to MoveWindow. The list
 * functions mostly carry the rectangle just placed on to the next control, so the order of the
 * list decides the layout.
 */
#include "LayoutHelpers.h"

#include <algorithm>

#include "CLayoutDC.h"
#include "afx/Gdi.h"

namespace {

// The control's client area in its parent's client coordinates.
CRect ControlRect(CWnd* control) {
  // A client rectangle starts at 0,0, so it goes through screen coordinates to reach the parent's;
  // without a parent it stays in screen coordinates.
  CRect rect;
  control->GetClientRect(&rect);
  control->ClientToScreen(&rect);
  if (CWnd* parent = control->GetParent()) parent->ScreenToClient(&rect);
  return rect;
}

// How far the client area lies inside the window on each side.
CRect Borders(CWnd* control) {
  // The result holds four thicknesses, not a rectangle: a window from x 10 to 110 with its client
  // area from 12 to 108 gives left 2 and right 2.
  CRect window, client;
  control->GetWindowRect(&window);
  control->GetClientRect(&client);
  control->ClientToScreen(&client);
  return CRect(client.left - window.left, client.top - window.top, window.right - client.right,
               window.bottom - client.bottom);
}

HWND ParentOf(CWnd* control) { return ::GetParent(control->m_hWnd); }

// The controls that share the first one's parent.
ControlList SameParent(const ControlList& controls) {
  // Keeps the list's order, which the callers rely on when they chain controls.
  ControlList kept;
  if (controls.empty()) return kept;
  HWND parent = ParentOf(controls.front());
  for (CWnd* control : controls) {
    if (ParentOf(control) == parent) kept.push_back(control);
  }
  return kept;
}

int TextWidth(CWnd* control) {
  CLayoutDC dc(control);
  CString text;
  control->GetWindowText(text);
  return dc.GetTextExtent(text).cx;
}

TEXTMETRICW Metrics(CWnd* control) {
  CLayoutDC dc(control);
  TEXTMETRICW metrics{};
  dc.GetTextMetrics(&metrics);
  return metrics;
}

constexpr int kLabelPadding = 16;
constexpr int kLabelGap = 10;

}  // namespace

// Each control is placed against the one before it, not against the first. With kPlaceBelow, gap
// 4, a reference bottom of 30 and a control top of 50, the offset is -16 and the new top 34.
// Controls of other parents are not skipped here.
void PlaceControlList(int side, int gap, const ControlList& controls) {
  if (controls.empty()) return;
  CRect reference = ControlRect(controls.front());
  for (size_t i = 1; i < controls.size(); ++i) {
    CRect r = ControlRect(controls[i]);
    switch (side) {
      case kPlaceRight: r.OffsetRect(reference.right + gap - r.left, 0); break;
      case kPlaceLeft: r.OffsetRect(reference.left - gap - r.right, 0); break;
      case kPlaceBelow: r.OffsetRect(0, reference.bottom + gap - r.top); break;
      case kPlaceAbove: r.OffsetRect(0, reference.top - gap - r.bottom); break;
      default: break;
    }
    controls[i]->MoveWindow(&r, TRUE);
    reference = r;
  }
}

void FitControlHeightsToFontList(const ControlList& controls) {
  for (CWnd* control : controls) {
    CRect r = ControlRect(control);
    CRect borders = Borders(control);
    // The top stays and only the bottom moves: a font height of 16 with borders of 2 and 2 gives
    // 20.
    r.bottom = r.top + Metrics(control).tmHeight + borders.top + borders.bottom;
    control->MoveWindow(&r, TRUE);
  }
}

// The first control keeps its right edge and gives its top and bottom to the rest. With right 200
// and a text 44 wide it becomes 60 wide, so its left is 140 and the next control ends at 130.
void ArrangeRightToLeftList(const ControlList& controls) {
  CRect previous;
  bool first = true;
  for (CWnd* control : SameParent(controls)) {
    CRect r = ControlRect(control);
    if (!first) {
      r.top = previous.top;
      r.bottom = previous.bottom;
      r.right = previous.left - kLabelGap;
    }
    r.left = r.right - (TextWidth(control) + kLabelPadding);
    control->MoveWindow(&r, TRUE);
    previous = r;
    first = false;
  }
}

// The mirror case: the first control keeps its left edge. From left 10 a text 44 wide gives right
// 70, and the next control starts at 80.
void ArrangeLeftToRightList(const ControlList& controls) {
  CRect previous;
  bool first = true;
  for (CWnd* control : SameParent(controls)) {
    CRect r = ControlRect(control);
    if (!first) {
      r.top = previous.top;
      r.bottom = previous.bottom;
      r.left = previous.right + kLabelGap;
    }
    r.right = r.left + TextWidth(control) + kLabelPadding;
    control->MoveWindow(&r, TRUE);
    previous = r;
    first = false;
  }
}

// Only one edge moves, so the width changes: in a parent 240 wide, offset 8 from the right puts
// the right edge at 232.
void AlignControlEdgesList(int offset, bool fromRight, const ControlList& controls) {
  for (CWnd* control : SameParent(controls)) {
    CRect r = ControlRect(control);
    if (fromRight) {
      CRect parent;
      control->GetParent()->GetClientRect(&parent);
      r.right = parent.Width() - offset;
    } else {
      r.left = offset;
    }
    control->MoveWindow(&r, TRUE);
  }
}

void GetTextFitRect(CWnd* control, RECT* out, bool keepHeight) {
  CRect r;
  control->GetClientRect(&r);
  if (!keepHeight) {
    CRect borders = Borders(control);
    CRect measure(0, 0, r.Width() + borders.left + borders.right + 2, 0);
    // DT_CALCRECT measures without drawing, and DT_WORDBREAK wraps at the given width, so the
    // returned height covers all wrapped lines.
    UINT format = DT_CALCRECT | DT_WORDBREAK;
    // A control with SS_NOPREFIX shows "&" as a character, so it must be measured that way too.
    if (control->GetStyle() & SS_NOPREFIX) format |= DT_NOPREFIX;
    CString text;
    control->GetWindowText(text);
    CLayoutDC dc(control);
    int height = dc.DrawText(text, &measure, format);
    r.bottom = r.top + height + borders.top + borders.bottom + 1;
  }
  control->ClientToScreen(&r);
  if (CWnd* parent = control->GetParent()) parent->ScreenToClient(&r);
  *out = r;
}

// Bit 0 of the mask stands for the first control, bit 1 for the next, counted after controls of
// other parents are dropped. Mask 2 thus keeps the second one's height and fits the others to
// their texts.
void StackControlsMaskedList(int gap, unsigned keepHeightMask, const ControlList& controls) {
  CRect previous;
  unsigned bit = 1;
  bool first = true;
  for (CWnd* control : SameParent(controls)) {
    CRect r;
    GetTextFitRect(control, &r, (keepHeightMask & bit) != 0);
    bit <<= 1;
    if (!first) r.OffsetRect(0, previous.bottom + gap - r.top);
    control->MoveWindow(&r, TRUE);
    previous = r;
    first = false;
  }
}

void AlignTextBaseline(CWnd* control, CWnd* reference) {
  CRect r = ControlRect(control);
  // Equal top plus ascent means equal baselines: reference top 20 and ascent 14 with an own ascent
  // of 10 give top 24, both baselines at 34.
  int top = ControlRect(reference).top + Metrics(reference).tmAscent - Metrics(control).tmAscent;
  r.OffsetRect(0, top - r.top);
  control->MoveWindow(&r, TRUE);
}

void FitHeightToLines(CWnd* control, CWnd* limit) {
  TEXTMETRICW metrics = Metrics(control);
  int line = metrics.tmHeight + metrics.tmExternalLeading;
  // Guards the division below against a line height of zero.
  if (line <= 0) return;
  CRect r = ControlRect(control);
  int bottomLimit;
  if (limit) {
    bottomLimit = ControlRect(limit).top;
  } else {
    CRect parent;
    control->GetParent()->GetClientRect(&parent);
    bottomLimit = parent.bottom;
  }
  // Rounds down to whole lines so that none is cut: top 10, limit 75 and line height 16 give 4
  // lines and bottom 74. At least one line is kept, even if it passes the limit.
  int lines = std::max(1, (bottomLimit - r.top) / line);
  r.bottom = r.top + lines * line;
  control->MoveWindow(&r, TRUE);
}
