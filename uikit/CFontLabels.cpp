#include "CFontLabels.h"

#include "SharedFont.h"

namespace {

SharedFont smallFont(-10, 0, 0);
SharedFont normalFont(-11, 0, 0);
SharedFont boldFont(-11, FW_BOLD, 0);
SharedFont largeFont(-16, 0, CLEARTYPE_QUALITY);

}  // namespace

void CFontLabelBase::PreSubclassWindow() {
  CStatic::PreSubclassWindow();
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(ClassFont()), TRUE);
}

CSmallFontLabel::CSmallFontLabel() { smallFont.Acquire(); }
CSmallFontLabel::~CSmallFontLabel() { smallFont.Release(); }
HFONT CSmallFontLabel::ClassFont() const { return smallFont.Handle(); }

CFontLabel::CFontLabel() { normalFont.Acquire(); }
CFontLabel::~CFontLabel() { normalFont.Release(); }
HFONT CFontLabel::ClassFont() const { return normalFont.Handle(); }

CBoldFontLabel::CBoldFontLabel() { boldFont.Acquire(); }
CBoldFontLabel::~CBoldFontLabel() { boldFont.Release(); }
HFONT CBoldFontLabel::ClassFont() const { return boldFont.Handle(); }

CLargeFontLabel::CLargeFontLabel() { largeFont.Acquire(); }
CLargeFontLabel::~CLargeFontLabel() { largeFont.Release(); }
HFONT CLargeFontLabel::ClassFont() const { return largeFont.Handle(); }
