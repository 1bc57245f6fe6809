// The label of the applet's title strips and captions: its own text and
// background colours, answered to its parent's colour request, and one of
// a fixed set of fonts.
#pragma once

#include <memory>
#include <vector>

#include "afx/Controls.h"
#include "afx/Gdi.h"

namespace linkpanel {

class CColorStatic : public CStatic {
 public:
  CColorStatic();

  void SetTextColor(COLORREF colour);
  void SetBackgroundColor(COLORREF colour);
  // 0: the stock system font; 1-12: the faces, sizes and weights of the
  // table in CColorStatic.cpp; any other style sets no font.
  void SetFontStyle(int style);

 protected:
  HBRUSH CtlColor(CDC* dc, UINT kind);
  DECLARE_MESSAGE_MAP()

 private:
  COLORREF text_;
  COLORREF background_;
  CBrush brush_;
  CFont font_;
};

constexpr int kPageTitleStyle = 3;     // Tahoma 8.5 bold
constexpr int kConnectionNameStyle = 10;  // System 8.5 bold
constexpr int kCaptionStyle = 1;       // Tahoma 8.5

// The labels one page dresses, in the pages' two looks: a title strip (dark
// blue on white) and a caption (black on white). Kept as long as the page.
class PageLabels {
 public:
  void title(CWnd* page, UINT id, int style = kPageTitleStyle);
  void caption(CWnd* page, UINT id, int style = kCaptionStyle);
  // Only the title's text colour and the style, over the page's background.
  void titleText(CWnd* page, UINT id, int style = kPageTitleStyle);

 private:
  CColorStatic* take(CWnd* page, UINT id);
  std::vector<std::unique_ptr<CColorStatic>> labels_;
};

}  // namespace linkpanel
