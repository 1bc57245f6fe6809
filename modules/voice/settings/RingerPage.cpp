#include "MainPreferences.h"
#include "SettingsPages.h"
#include "VoiceApp.h"
#include "VoiceSettingsIds.h"
#include "VoiceSettingsSheet.h"
#include "afx/DataExchange.h"
#include "win32/aygshell.h"
#include "win32/commctrl.h"
#include "win32/files.h"
#include "win32/sound.h"

namespace {

constexpr int kAlertNone = 0;
constexpr int kAlertCodes = 3;

// The file name up to its first dot.
CString SoundName(LPCWSTR fileName) {
  CString name(fileName);
  const int dot = name.Find(u'.');
  return dot >= 0 ? name.Left(dot) : name;
}

}  // namespace

BEGIN_MESSAGE_MAP(CRingerPage, CVoiceSettingsPage)
  ON_WM_HSCROLL()
  ON_CBN_SELCHANGE(IDC_SOUND_LIST, OnSoundChanged)
  ON_CBN_SELCHANGE(IDC_PRIMARY_LIST, OnPrimaryChanged)
END_MESSAGE_MAP()

CRingerPage::CRingerPage(CVoiceSettingsSheet* sheet) : CVoiceSettingsPage(IDD_RINGER_PAGE, sheet) {}

void CRingerPage::DoDataExchange(CDataExchange* exchange) {
  CVoiceSettingsPage::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_SOUND_LIST, m_sounds);
  DDX_Control(exchange, IDC_PRIMARY_LIST, m_primary);
  DDX_Control(exchange, IDC_SECONDARY_LIST, m_secondary);
  DDX_Control(exchange, IDC_RING_ONCE, m_ringOnce);
  DDX_Control(exchange, IDC_VOLUME_SLIDER, m_volume);
  DDX_Control(exchange, IDC_VIBRATION_SLIDER, m_vibration);
  DDX_Control(exchange, IDC_RINGER_TITLE, m_ringerTitle);
  DDX_Control(exchange, IDC_INDICATION_TITLE, m_indicationTitle);
  DDX_Control(exchange, IDC_BATTERY_TITLE, m_batteryTitle);
  DDX_Control(exchange, IDC_SOUND_LABEL, m_soundLabel);
  DDX_Control(exchange, IDC_VOLUME_LABEL, m_volumeLabel);
  DDX_Control(exchange, IDC_PRIMARY_LABEL, m_primaryLabel);
  DDX_Control(exchange, IDC_SECONDARY_LABEL, m_secondaryLabel);
  DDX_Control(exchange, IDC_VIBRATION_LABEL, m_vibrationLabel);
  DDX_Control(exchange, IDC_SHORT_LABEL, m_shortLabel);
  DDX_Control(exchange, IDC_LONG_LABEL, m_longLabel);
}

BOOL CRingerPage::OnInitDialog() {
  CVoiceSettingsPage::OnInitDialog();
  for (int code = 0; code < kAlertCodes; ++code) m_primary.AddString(LoadText(IDS_ALERT_NONE + code));
  Refill();
  m_volume.SetRange(0, 100);
  m_vibration.SetRange(0, 100);
  if (GSM::MainPreferences* preferences = MainPreferences()) {
    m_vibration.SetPos(preferences->getVibrationLevel());
    m_ringOnce.SetCheck(preferences->getRingRepeat() ? BST_UNCHECKED : BST_CHECKED);
    m_volume.SetPos(preferences->getRingVolume());
  }
  return TRUE;
}

BOOL CRingerPage::OnSetActive() {
  if (!CVoiceSettingsPage::OnSetActive()) return FALSE;
  Refill();
  return TRUE;
}

BOOL CRingerPage::OnKillActive() {
  Store();
  return CVoiceSettingsPage::OnKillActive();
}

void CRingerPage::Refill() {
  GSM::MainPreferences* preferences = MainPreferences();
  if (!preferences) return;
  m_sounds.ResetContent();
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(u"\\windows\\*.wav", &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      m_sounds.AddString(SoundName(found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  if (m_sounds.GetCount() > 0) {
    const CString tone = preferences->getRingTone() ? preferences->getRingTone() : u"";
    int selected = 0;
    for (int i = 0; i < m_sounds.GetCount(); ++i) {
      CString text;
      m_sounds.GetLBText(i, text);
      if (text.CompareNoCase(tone) == 0) {
        selected = i;
        break;
      }
    }
    m_sounds.SetCurSel(selected);
  }
  const int primary = preferences->getAlertMode();
  m_primary.SetCurSel(primary >= 0 && primary < kAlertCodes ? primary : -1);
  FillSecondary(primary, preferences->getSilentAlertMode());
  ApplyPrimaryRule();
}

void CRingerPage::FillSecondary(int primary, int selected) {
  m_secondary.ResetContent();
  for (int code = 0; code < kAlertCodes; ++code) {
    // "None" is always offered; the primary's own code is not.
    if (code == primary && code != kAlertNone) continue;
    const int item = m_secondary.AddString(LoadText(IDS_ALERT_NONE + code));
    m_secondary.SetItemData(item, static_cast<DWORD_PTR>(code));
    if (code == selected) m_secondary.SetCurSel(item);
  }
}

void CRingerPage::ApplyPrimaryRule() {
  const bool alerting = m_primary.GetCurSel() != kAlertNone;
  m_secondary.EnableWindow(alerting);
  m_ringOnce.EnableWindow(alerting);
}

void CRingerPage::OnPrimaryChanged() {
  ApplyPrimaryRule();
  FillSecondary(m_primary.GetCurSel(), kAlertNone);
}

void CRingerPage::PlaySelectedSound(DWORD flags) {
  const int index = m_sounds.GetCurSel();
  if (index < 0) return;
  CString name;
  m_sounds.GetLBText(index, name);
  // The list holds the names of "\windows\*.wav" without their extension.
  PlaySoundAtVolume(m_volume.GetPos(), name + u".wav", flags);
}

void CRingerPage::OnSoundChanged() { PlaySelectedSound(SND_ASYNC); }

void CRingerPage::OnHScroll(UINT code, UINT, CScrollBar* bar) {
  if (code != TB_ENDTRACK || !bar) return;
  if (bar->m_hWnd == m_volume.m_hWnd) {
    PlaySelectedSound(SND_SYNC);
    return;
  }
  if (bar->m_hWnd != m_vibration.m_hWnd || VibrationGuard().IsPending()) return;
  for (int index = 1; index <= 7; ++index) {
    if (GSM::Phone::getState(index) == GSM::Call::cIncoming) return;
  }
  GSM::MainPreferences* preferences = MainPreferences();
  if (!preferences) return;
  // A failing test is not reported: the slider keeps its place.
  GSM::Result result = GSM::Phone::vibrate(m_vibration.GetPos(), preferences->getVibrationLevel());
  if (result.isOk()) VibrationGuard().Set(result.command());
}

void CRingerPage::Store() {
  GSM::MainPreferences* preferences = MainPreferences();
  if (!preferences || !m_hWnd) return;
  const int sound = m_sounds.GetCurSel();
  if (sound >= 0) {
    CString name;
    m_sounds.GetLBText(sound, name);
    preferences->setRingTone(name);
  }
  if (m_ringOnce.IsWindowEnabled()) preferences->setRingRepeat(m_ringOnce.GetCheck() != BST_CHECKED);
  const int primary = m_primary.GetCurSel();
  if (primary >= 0) preferences->setAlertMode(primary);
  const int secondary = m_secondary.GetCurSel();
  if (secondary >= 0) preferences->setSilentAlertMode(static_cast<int>(m_secondary.GetItemData(secondary)));
  preferences->setRingVolume(m_volume.GetPos());
  preferences->setVibrationLevel(m_vibration.GetPos());
}
