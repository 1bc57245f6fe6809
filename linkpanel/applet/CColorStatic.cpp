#include "CColorStatic.h"

#include <iterator>

namespace linkpanel {
namespace {

constexpr COLORREF kTitleText = 0x9C0000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;

struct FontStyle {
  const char16_t* face;
  int tenths;
  LONG weight;
};

// Styles 1 to 12.
constexpr FontStyle kFontStyles[] = {
    {u"Tahoma", 85, FW_NORMAL}, {u"Tahoma", 90, FW_NORMAL},  {u"Tahoma", 85, FW_BOLD},    {u"Tahoma", 90, FW_BOLD},
    {u"Tahoma", 120, FW_BOLD},  {u"System", 80, FW_NORMAL},  {u"System", 90, FW_NORMAL},  {u"System", 100, FW_NORMAL},
    {u"System", 110, FW_NORMAL}, {u"System", 85, FW_BOLD},   {u"System", 100, FW_BOLD},   {u"System", 110, FW_BOLD},
};

}  // namespace

BEGIN_MESSAGE_MAP(CColorStatic, CStatic)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CColorStatic::CColorStatic() : text_(GetSysColor(COLOR_STATICTEXT)), background_(GetSysColor(COLOR_STATIC)) {
  brush_.CreateSolidBrush(background_);
}

void CColorStatic::SetTextColor(COLORREF colour) {
  text_ = colour;
  if (m_hWnd) Invalidate();
}

void CColorStatic::SetBackgroundColor(COLORREF colour) {
  background_ = colour;
  brush_.DeleteObject();
  brush_.CreateSolidBrush(colour);
  if (m_hWnd) Invalidate();
}

void CColorStatic::SetFontStyle(int style) {
  if (style == 0) {
    SetFont(CFont::FromHandle(static_cast<HFONT>(GetStockObject(SYSTEM_FONT))), TRUE);
    font_.DeleteObject();
    return;
  }
  if (style < 1 || style > static_cast<int>(std::size(kFontStyles))) return;
  const FontStyle& chosen = kFontStyles[style - 1];
  CFont next;
  next.CreatePointFont(chosen.tenths, chosen.face);
  if (chosen.weight != FW_NORMAL) {
    LOGFONTW font{};
    next.GetLogFont(&font);
    font.lfWeight = chosen.weight;
    next.DeleteObject();
    next.CreateFontIndirect(&font);
  }
  SetFont(&next, TRUE);
  // The control draws with the new font now; the one it had goes.
  font_.DeleteObject();
  font_.Attach(next.Detach());
}

HBRUSH CColorStatic::CtlColor(CDC* dc, UINT) {
  dc->SetTextColor(text_);
  dc->SetBkColor(background_);
  return brush_;
}

CColorStatic* PageLabels::take(CWnd* page, UINT id) {
  auto label = std::make_unique<CColorStatic>();
  if (!label->SubclassDlgItem(id, page)) return nullptr;
  labels_.push_back(std::move(label));
  return labels_.back().get();
}

void PageLabels::title(CWnd* page, UINT id, int style) {
  if (CColorStatic* label = take(page, id)) {
    label->SetBackgroundColor(kWhite);
    label->SetTextColor(kTitleText);
    label->SetFontStyle(style);
  }
}

void PageLabels::caption(CWnd* page, UINT id, int style) {
  if (CColorStatic* label = take(page, id)) {
    label->SetBackgroundColor(kWhite);
    label->SetTextColor(kBlack);
    label->SetFontStyle(style);
  }
}

void PageLabels::titleText(CWnd* page, UINT id, int style) {
  if (CColorStatic* label = take(page, id)) {
    label->SetTextColor(kTitleText);
    label->SetFontStyle(style);
  }
}

}  // namespace linkpanel
