// Run-time layout of a dialog's controls by their texts and fonts, since
// texts come from language files and differ in length.
//
// A control's rectangle is its client area in its parent's client
// coordinates; controls are moved there (with repainting). Control lists end
// at the first null entry; unless a helper says otherwise the first control
// is the reference, and controls of another parent than the first's are
// skipped.
#pragma once

#include <vector>

#include "afx/CWnd.h"

enum PlaceSide { kPlaceRight = 0, kPlaceLeft = 1, kPlaceBelow = 2, kPlaceAbove = 3 };

using ControlList = std::vector<CWnd*>;

void PlaceControlList(int side, int gap, const ControlList& controls);
void FitControlHeightsToFontList(const ControlList& controls);
void ArrangeRightToLeftList(const ControlList& controls);
void ArrangeLeftToRightList(const ControlList& controls);
void AlignControlEdgesList(int offset, bool fromRight, const ControlList& controls);
void StackControlsMaskedList(int gap, unsigned keepHeightMask, const ControlList& controls);

void GetTextFitRect(CWnd* control, RECT* out, bool keepHeight);
void AlignTextBaseline(CWnd* control, CWnd* reference);
void FitHeightToLines(CWnd* control, CWnd* limit);

namespace layout_detail {
template <class... Controls>
ControlList collect(Controls... controls) {
  CWnd* all[] = {static_cast<CWnd*>(controls)..., nullptr};
  ControlList list;
  for (CWnd* control : all) {
    if (!control) break;
    list.push_back(control);
  }
  return list;
}
}  // namespace layout_detail

// The list forms: PlaceControls(kPlaceBelow, 4, &a, &b, &c, nullptr).
template <class... Controls>
void PlaceControls(int side, int gap, Controls... controls) {
  PlaceControlList(side, gap, layout_detail::collect(controls...));
}
template <class... Controls>
void FitControlHeightsToFont(Controls... controls) {
  FitControlHeightsToFontList(layout_detail::collect(controls...));
}
template <class... Controls>
void ArrangeRightToLeft(Controls... controls) {
  ArrangeRightToLeftList(layout_detail::collect(controls...));
}
template <class... Controls>
void ArrangeLeftToRight(Controls... controls) {
  ArrangeLeftToRightList(layout_detail::collect(controls...));
}
template <class... Controls>
void AlignControlEdges(int offset, bool fromRight, Controls... controls) {
  AlignControlEdgesList(offset, fromRight, layout_detail::collect(controls...));
}
template <class... Controls>
void StackControls(int gap, Controls... controls) {
  StackControlsMaskedList(gap, 0, layout_detail::collect(controls...));
}
template <class... Controls>
void StackControlsMasked(int gap, unsigned keepHeightMask, Controls... controls) {
  StackControlsMaskedList(gap, keepHeightMask, layout_detail::collect(controls...));
}
