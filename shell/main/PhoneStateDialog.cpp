#include "PhoneStateDialog.h"

#include "PhoneStateWnd.h"
#include "afx/CString.h"

namespace {

constexpr int kButtonGap = 10;
constexpr int kCaptionMargin = 16;

}  // namespace

CPhoneStateDialog::CPhoneStateDialog(UINT templateId, CPhoneStateWnd* host)
    : CDialog(templateId, host), m_templateId(templateId), m_host(host) {}

CPhoneStateDialog::~CPhoneStateDialog() {
  if (m_hWnd) DestroyWindow();
}

bool CPhoneStateDialog::CreateOnHost() {
  if (!Create(m_templateId, m_host)) return false;
  RECT client;
  m_host->GetClientRect(&client);
  MoveWindow(&client);
  ShowWindow(SW_SHOW);
  return true;
}

CImageButton* CPhoneStateDialog::AttachKey(UINT id, std::unique_ptr<CImageButton> key) {
  if (!key->SubclassDlgItem(id, this)) return nullptr;
  m_keys.push_back(std::move(key));
  return m_keys.back().get();
}

CImageButton* CPhoneStateDialog::Key(UINT id) const {
  for (const auto& key : m_keys) {
    if (key->m_hWnd && static_cast<UINT>(key->GetDlgCtrlID()) == id) return key.get();
  }
  return nullptr;
}

void CPhoneStateDialog::SetItemText(UINT id, UINT stringId) {
  CString text;
  text.LoadString(stringId);
  SetDlgItemTextW(m_hWnd, static_cast<int>(id), text);
}

void CPhoneStateDialog::DeriveItemFont(UINT id, CFont& font, LONG height, LONG weight, BYTE quality) {
  CWnd* item = GetDlgItem(static_cast<int>(id));
  if (!item) return;
  LOGFONTW logFont{};
  HFONT current = reinterpret_cast<HFONT>(item->SendMessage(WM_GETFONT));
  if (!current) current = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  GetObjectW(current, sizeof(logFont), &logFont);
  if (height) logFont.lfHeight = height;
  if (weight) logFont.lfWeight = weight;
  if (quality) logFont.lfQuality = quality;
  if (font.CreateFontIndirect(&logFont)) item->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.m_hObject));
}

void CPhoneStateDialog::ArrangeRightToLeft(std::initializer_list<UINT> ids) {
  // Each key as wide as its caption in the key's font and a margin; the
  // first keeps its right edge, each next one stands left of the one before.
  int right = -1;
  for (UINT id : ids) {
    CWnd* button = GetDlgItem(static_cast<int>(id));
    // Arranged before the dialog is shown: the key's own visibility counts.
    if (!button || !(button->GetStyle() & WS_VISIBLE)) continue;
    RECT frame;
    button->GetWindowRect(&frame);
    ScreenToClient(&frame);
    if (right < 0) right = frame.right;
    CString caption;
    button->GetWindowText(caption);
    HDC dc = ::GetDC(button->m_hWnd);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(button->SendMessage(WM_GETFONT)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, caption, caption.GetLength(), &extent);
    SelectObject(dc, old);
    ::ReleaseDC(button->m_hWnd, dc);
    const int width = extent.cx + kCaptionMargin;
    button->MoveWindow(right - width, frame.top, width, frame.bottom - frame.top);
    right -= width + kButtonGap;
  }
}
