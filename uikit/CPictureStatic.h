// A picture banner: a PNG or bitmap resource drawn at its own size with a
// caption over it. The control takes the picture's size when it is
// subclassed; position and size of the caption's font are fixed then.
#pragma once

#include "CImageBitmap.h"
#include "afx/Controls.h"
#include "afx/Gdi.h"

class CPictureStatic : public CStatic {
 public:
  explicit CPictureStatic(UINT resourceId);

  void SetTextPos(int x, int y) {
    m_nTextX = x;
    m_nTextY = y;
  }
  void SetFontSize(int tenthsOfPoint) { m_nPointSize = tenthsOfPoint; }
  void SetTextColor(COLORREF colour) { m_crText = colour; }
  // Replaces the caption taken at subclassing; shown at the next paint.
  void SetText(LPCWSTR text) { m_strCaption = text; }
  bool IsReady() const { return m_bReady; }

 protected:
  void PreSubclassWindow() override;
  void OnPaint();
  DECLARE_MESSAGE_MAP()

  static constexpr int kSmallestCaption = 8;
  CFont& FitCaptionFont(CDC& dc);

  UINT m_nResourceId;
  CString m_strCaption;
  CFont m_captionFont;
  CFont m_fittedFont;
  CString m_strFitted;
  bool m_bReady = false;
  CImageBitmap m_image;
  CRect m_imageRect;
  CRect m_captionRect;
  int m_nTextX = 5;
  int m_nTextY = 9;
  CString m_strFaceName = u"Tahoma";
  int m_nPointSize = 276;
  COLORREF m_crText = RGB(255, 255, 255);
};
