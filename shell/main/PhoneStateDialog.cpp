/*
 * Builds a child dialog over the host and gives its controls their behaviour. CreateOnHost()
 * creates the window, during which OnInitDialog() hooks up the banner; derived dialogs call that
 * first and then AttachKey(). Keys are owned in m_keys and found again by control id through
 * Key().
 */
#include "PhoneStateDialog.h"

#include "LayoutHelpers.h"
#include "PhoneStateIds.h"
#include "PhoneStateWnd.h"
#include "afx/CString.h"

namespace {

// The caption stands on the banner in the kit's banner type.
constexpr int kCaptionPointSize = 100;
constexpr int kCaptionX = 6;
constexpr int kCaptionY = 6;

}  // namespace

CPhoneStateDialog::CPhoneStateDialog(UINT templateId, UINT captionId, CPhoneStateWnd* host)
    : CFullScreenDialog(templateId, host),
      m_templateId(templateId),
      m_captionId(captionId),
      m_host(host),
      m_banner(IDP_BANNER) {
  m_banner.SetFontSize(kCaptionPointSize);
  m_banner.SetTextPos(kCaptionX, kCaptionY);
}

BOOL CPhoneStateDialog::OnInitDialog() {
  CFullScreenDialog::OnInitDialog();
  m_banner.SubclassDlgItem(m_captionId, this);
  return TRUE;
}

CPhoneStateDialog::~CPhoneStateDialog() {
  // Runs before the members are destroyed, so the banner and the keys still exist while their
  // windows go.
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
  // On failure the key is deleted on return and nothing is stored.
  if (!key->SubclassDlgItem(id, this)) return nullptr;
  m_keys.push_back(std::move(key));
  // The pointer stays valid when the vector grows, because only the owning pointers move.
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
  // The control uses the font without owning it, so the caller's CFont must live as long as the
  // control needs it. With -16, 0 and CLEARTYPE_QUALITY the weight stays that of the old font.
  if (font.CreateFontIndirect(&logFont)) item->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.m_hObject));
}

void CPhoneStateDialog::ArrangeKeysRightToLeft(UINT first, UINT second) {
  ArrangeRightToLeft(GetDlgItem(static_cast<int>(first)), GetDlgItem(static_cast<int>(second)));
}
