#include "CPictureStatic.h"

#include "afx/CWinApp.h"

BEGIN_MESSAGE_MAP(CPictureStatic, CStatic)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CPictureStatic::CPictureStatic(UINT resourceId) : m_nResourceId(resourceId) {}

void CPictureStatic::PreSubclassWindow() {
  {
    CClientDC dc(this);
    HMODULE resources = AfxGetResourceHandle();
    LPCWSTR id = MAKEINTRESOURCEW(m_nResourceId);
    if (!m_image.LoadFromResource(dc, id, u"PNG", resources) &&
        !m_image.LoadFromResource(dc, id, RT_BITMAP, resources)) {
      CStatic::PreSubclassWindow();
      return;
    }
  }
  SetWindowPos(nullptr, 0, 0, m_image.GetWidth(), m_image.GetHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW);
  m_imageRect = CRect(0, 0, m_image.GetWidth(), m_image.GetHeight());
  m_captionRect = CRect(m_nTextX, m_nTextY, m_image.GetWidth(), m_image.GetHeight());
  GetWindowText(m_strCaption);

  CFont pointFont;
  if (pointFont.CreatePointFont(m_nPointSize, m_strFaceName)) {
    LOGFONTW description{};
    pointFont.GetLogFont(&description);
    description.lfQuality = CLEARTYPE_QUALITY;
    if (m_captionFont.CreateFontIndirect(&description)) m_bReady = true;
  }
  CStatic::PreSubclassWindow();
}

void CPictureStatic::OnPaint() {
  if (!m_bReady) {
    Default();
    return;
  }
  CPaintDC dc(this);
  m_image.Draw(dc, m_imageRect.left, m_imageRect.top);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(m_crText);
  CFont* previous = dc.SelectObject(&FitCaptionFont(dc));
  CRect captionRect = m_captionRect;
  dc.DrawText(m_strCaption, &captionRect, 0);
  dc.SelectObject(previous);
}

// The caption's point size is chosen for the handheld's own face; the face
// that stands in for it here is wider, and a long word at a fixed position
// would then run off the picture, or off the panel the picture draws for it.
// Such a caption is made smaller just as far as its widest line needs to keep
// the margin at its right that its position keeps at its left; one that fits
// keeps the size it was given.
CFont& CPictureStatic::FitCaptionFont(CDC& dc) {
  if (m_strFitted == m_strCaption) return m_fittedFont.GetSafeHandle() ? m_fittedFont : m_captionFont;
  m_strFitted = m_strCaption;
  m_fittedFont.DeleteObject();
  LOGFONTW description{};
  m_captionFont.GetLogFont(&description);
  const int room = m_captionRect.Width() - m_captionRect.left;
  auto widest = [&](CFont& font) {
    CFont* previous = dc.SelectObject(&font);
    CRect extent(0, 0, 0, 0);
    dc.DrawText(m_strCaption, &extent, DT_CALCRECT);
    dc.SelectObject(previous);
    return extent.Width();
  };
  if (room <= 0 || widest(m_captionFont) <= room) return m_captionFont;
  const int height = description.lfHeight < 0 ? -description.lfHeight : description.lfHeight;
  for (int size = height - 1; size >= kSmallestCaption; --size) {
    description.lfHeight = -size;
    m_fittedFont.DeleteObject();
    if (!m_fittedFont.CreateFontIndirect(&description)) break;
    if (widest(m_fittedFont) <= room) return m_fittedFont;
  }
  m_fittedFont.DeleteObject();
  return m_captionFont;
}
