#include "Call.h"
#include "SettingsPages.h"
#include "VoiceSettingsIds.h"
#include "VoiceSettingsSheet.h"
#include "afx/DataExchange.h"
#include "afx/ModuleState.h"
#include "win32/aygshell.h"

namespace {

// The device's band modes behind the two radios.
constexpr int kBandEurope = 4;
constexpr int kBandAmerica = 5;

int RadioOf(int bandMode) {
  if (bandMode == kBandEurope) return 0;
  if (bandMode == kBandAmerica) return 1;
  return -1;
}

}  // namespace

CFrequenciesPage::CFrequenciesPage(CVoiceSettingsSheet* sheet) : CVoiceSettingsPage(IDD_FREQUENCIES_PAGE, sheet) {}

void CFrequenciesPage::DoDataExchange(CDataExchange* exchange) {
  CVoiceSettingsPage::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_BANDS_TITLE, m_title);
  DDX_Control(exchange, IDC_BANDS_NOTE, m_note);
}

BOOL CFrequenciesPage::OnInitDialog() {
  CVoiceSettingsPage::OnInitDialog();
  eventBandModeChanged();
  return TRUE;
}

BOOL CFrequenciesPage::OnSetActive() {
  if (!CPropertyPage::OnSetActive()) return FALSE;
  ApplyEnableRule();
  PutUp(0, SIP_FORCEDOWN, m_hWnd);
  return TRUE;
}

BOOL CFrequenciesPage::OnKillActive() {
  Store();
  return CVoiceSettingsPage::OnKillActive();
}

void CFrequenciesPage::ShowRadios(int value) {
  const int checked = value == 0 ? IDC_BAND_EUROPE : value == 1 ? IDC_BAND_AMERICA : 0;
  ::CheckRadioButton(m_hWnd, IDC_BAND_EUROPE, IDC_BAND_AMERICA, checked);
}

void CFrequenciesPage::eventBandModeChanged() {
  if (!m_hWnd) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_radio = m_remembered = RadioOf(GSM::device.getBandMode());
  ShowRadios(m_radio);
}

void CFrequenciesPage::eventBandModeFailure(const GSM::Result&) {
  if (!m_hWnd) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_radio = m_remembered;
  ShowRadios(m_radio);
}

void CFrequenciesPage::eventDataConnectionChanged(bool) {
  if (!m_hWnd) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  ApplyEnableRule();
}

void CFrequenciesPage::eventCurrentCallsChanged() {
  if (!m_hWnd) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  ApplyEnableRule();
}

void CFrequenciesPage::ApplyEnableRule() {
  // The band cannot change under a call or a data session.
  bool idle = !GSM::device.isDataSessionActive();
  for (int index = 1; index <= 7 && idle; ++index) idle = GSM::Phone::getState(index) == GSM::Call::cNoCall;
  GetDlgItem(IDC_BAND_EUROPE)->EnableWindow(idle);
  GetDlgItem(IDC_BAND_AMERICA)->EnableWindow(idle);
  m_note.ShowWindow(idle ? SW_HIDE : SW_SHOW);
}

void CFrequenciesPage::Store() {
  if (!m_hWnd) return;
  m_radio = ::IsDlgButtonChecked(m_hWnd, IDC_BAND_EUROPE) ? 0 : ::IsDlgButtonChecked(m_hWnd, IDC_BAND_AMERICA) ? 1 : -1;
  const int current = GSM::device.getBandMode();
  const int wanted = m_radio == 0 ? kBandEurope : m_radio == 1 ? kBandAmerica : current;
  // The outcome comes back as a band event.
  if (wanted != current) GSM::device.setBandMode(wanted);
}
