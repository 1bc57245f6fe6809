// The text boxes of the SIM toolkit dialog: edits on the background of
// labels; a read-only box hands typed characters to its dialog, which may
// take them as a one-key answer.
#pragma once

#include "afx/Controls.h"
#include "afx/Gdi.h"

class CToolkitTextBox : public CEdit {
 public:
  // How FitToText places the box in the rectangle.
  enum FitMode {
    kFitTop = 0,       // at the top, no taller than the rectangle; the rectangle starts below it
    kFitCentred = 1,   // as kFitThird, and a single line a third of the free width in
    kFitThird = 2,     // a third of the free height down; the rectangle starts below it
    kFitFill = 3,      // the whole height; the rectangle is kept
  };

  // "\n" becomes "\r\n"; with a font, the box takes it (without redraw).
  void SetText(LPCWSTR text, bool readOnly, CFont* font);
  void FitToText(int mode, CRect& rect);
  CPoint GetCharPos(int index) const;
  bool IsReadOnly() const { return (GetStyle() & ES_READONLY) != 0; }

 protected:
  HBRUSH CtlColor(CDC* dc, UINT kind);
  void OnChar(UINT ch, UINT repeat, UINT flags);
  DECLARE_MESSAGE_MAP()
};
