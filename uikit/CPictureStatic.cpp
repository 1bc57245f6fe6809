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
  CFont* previous = dc.SelectObject(&m_captionFont);
  CRect captionRect = m_captionRect;
  dc.DrawText(m_strCaption, &captionRect, 0);
  dc.SelectObject(previous);
}
