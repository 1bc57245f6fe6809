#include "SmsOptionsSheet.h"

#include "CbSettingsPage.h"
#include "FieldText.h"
#include "ReclaimActivation.h"
#include "MainPreferences.h"
#include "OptionRules.h"
#include "ServiceCentreContainer.h"
#include "ServiceCentres.h"
#include "SmsApp.h"
#include "SmsIds.h"
#include "SmsOptionIds.h"
#include "SignaturePage.h"
#include "SmsSettings.h"
#include "TemplatesPage.h"
#include "VariablesPage.h"
#include "afx/CWinApp.h"
#include "afx/DataExchange.h"
#include "afx/ModuleState.h"
#include "hdk/TitleBar.h"
#include "win32/aygshell.h"
#include "win32/files.h"
#include "win32/sound.h"

namespace {

constexpr UINT kCaptionId = 57344;
constexpr int kValidityTexts = 5;
// The preferred services of GSM 07.07 +CGSMS.
constexpr int kGprsPreferred = 2;
constexpr int kCircuitPreferred = 3;
constexpr int kNoServiceKnown = -1;

GSM::MainPreferences* Main() { return GSM::Preferences::getMainPreferences(); }

void Check(CButton& box, bool on) { box.SetCheck(on ? BST_CHECKED : BST_UNCHECKED); }
bool Checked(const CButton& box) { return box.GetCheck() == BST_CHECKED; }

}  // namespace

void FillOptionsCommandBar(CCommandBar* bar, UINT menuBarId) {
  if (!bar || !bar->m_hWnd) return;
  ClearCommandBar(bar);
  if (menuBarId != 0) {
    bar->InsertMenuBar(menuBarId);
    bar->AddAdornments();
  }
  bar->Show(TRUE);
}

// ---- The sheet --------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSmsOptionsSheet, CPs0)
  ON_WM_DESTROY()
  ON_WM_ERASEBKGND_RECLAIM()
  ON_MESSAGE(WM_HELP, OnHelp)
END_MESSAGE_MAP()

// The pages are the sheet's: the help message comes to it.
LRESULT CSmsOptionsSheet::OnHelp(WPARAM, LPARAM) { return ShowSmsHelp(); }

CSmsOptionsSheet::CSmsOptionsSheet(CWnd* parent) : CPs0(kCaptionId, parent) {
  // The tabs in their order; each page is given the sheet's command bar.
  m_ownedPages.push_back(std::make_unique<CSignaturePage>(&m_commandBar));
  m_ownedPages.push_back(std::make_unique<CSendingPage>(&m_commandBar));
  m_ownedPages.push_back(std::make_unique<CReceivingPage>(&m_commandBar));
  m_ownedPages.push_back(std::make_unique<CTemplatesPage>(&m_commandBar));
  m_ownedPages.push_back(std::make_unique<CVariablesPage>(&m_commandBar));
  m_ownedPages.push_back(std::make_unique<CCbSettingsPage>(&m_commandBar));
  for (const auto& page : m_ownedPages) AddPage(page.get());
  m_psh.dwFlags |= PSH_USECALLBACK;
  m_psh.pfnCallback = OptionsCallback;
}

CSmsOptionsSheet::~CSmsOptionsSheet() {
  if (m_hWnd) DestroyWindow();
}

INT_PTR CSmsOptionsSheet::DoModal() {
  // The kit's callback gives the sheet the style kept in the thread's state.
  AFX_THREAD_STATE* state = AfxGetThreadState();
  state->m_dwPropStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION;
  state->m_dwPropExStyle = WS_EX_CAPTIONOKBTN;
  return CPropertySheet::DoModal();
}

int CSmsOptionsSheet::OptionsCallback(HWND window, UINT message, LPARAM parameter) {
  if (message == PSCB_GETTITLE) {
    const CString title = LoadSmsString(IDS_OPTIONS);
    auto* buffer = reinterpret_cast<WCHAR*>(parameter);
    int n = 0;
    for (; n < title.GetLength() && n < PSH_TITLE_MAX - 1; ++n) buffer[n] = title[n];
    buffer[n] = 0;
  }
  const int answer = CPs0::PropSheetCallback(window, message, parameter);
  if (message == PSCB_INITIALIZED) {
    // The bar is there before the first page becomes active and fills it.
    if (auto* sheet = dynamic_cast<CSmsOptionsSheet*>(CWnd::FromHandlePermanent(window))) {
      sheet->m_commandBar.CreateEx(sheet);
    }
  }
  return answer;
}

void CSmsOptionsSheet::OnDestroy() {
  // Whatever page was shown and however the sheet closed.
  SaveSmsSettings(TheSmsSettings());
  GSM::Preferences::endEdit();
  if (m_commandBar.m_hWnd) m_commandBar.DestroyWindow();
  CPs0::OnDestroy();
}

// ---- Receiving ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CReceivingPage, CPropertyPage)
  ON_BN_CLICKED(IDC_PLAY_SOUND, OnPlaySound)
  ON_CBN_SELCHANGE(IDC_SOUND, OnSoundChosen)
  ON_BN_CLICKED(IDC_FACTORY_SETTINGS, OnFactorySettings)
END_MESSAGE_MAP()

CReceivingPage::CReceivingPage(CCommandBar* commandBar) : CPropertyPage(IDD_RECEIVING_PAGE), m_commandBar(commandBar) {}

void CReceivingPage::DoDataExchange(CDataExchange* exchange) {
  CPropertyPage::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_SOUND_LABEL, m_soundLabel);
  DDX_Control(exchange, IDC_PLAY_SOUND, m_playSound);
  DDX_Control(exchange, IDC_SOUND, m_sound);
}

BOOL CReceivingPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(u"\\Windows\\*.wav", &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      CString name(found.cFileName);
      if (name.GetLength() > 4) m_sound.AddString(name.Left(name.GetLength() - 4));
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  GSM::MainPreferences* preferences = Main();
  const WCHAR* sound = preferences ? preferences->getMessageSound() : nullptr;
  m_sound.SetCurSel(sound ? m_sound.FindStringExact(-1, sound) : -1);
  Check(m_playSound, preferences && preferences->getMessageAlertMode() == 1);
  OnPlaySound();
  return TRUE;
}

void CReceivingPage::OnPlaySound() { m_sound.EnableWindow(Checked(m_playSound)); }

void CReceivingPage::OnSoundChosen() {
  const int index = m_sound.GetCurSel();
  if (index < 0) return;
  CString name;
  m_sound.GetLBText(index, name);
  sndPlaySoundW(name + u".wav", SND_ASYNC);
}

void CReceivingPage::OnFactorySettings() {
  Check(m_playSound, true);
  OnPlaySound();
  m_sound.SetCurSel(0);
}

BOOL CReceivingPage::OnSetActive() {
  if (!CPropertyPage::OnSetActive()) return FALSE;
  FillOptionsCommandBar(m_commandBar, 0);
  SHSipPreference(m_hWnd, SIP_DOWN);
  return TRUE;
}

BOOL CReceivingPage::OnKillActive() {
  if (GSM::MainPreferences* preferences = Main()) {
    const int index = m_sound.GetCurSel();
    if (index >= 0) {
      CString name;
      m_sound.GetLBText(index, name);
      preferences->setMessageSound(name);
    }
    preferences->setMessageAlertMode(Checked(m_playSound) ? 1 : 0);
  }
  return CPropertyPage::OnKillActive();
}

// ---- Sending --------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSendingPage, CPropertyPage)
  ON_COMMAND(ID_SERVICE_CENTRES, OnServiceCentres)
  ON_BN_CLICKED(IDC_FACTORY_SETTINGS, OnFactorySettings)
END_MESSAGE_MAP()

CSendingPage::CSendingPage(CCommandBar* commandBar) : CPropertyPage(IDD_SENDING_PAGE), m_commandBar(commandBar) {}

void CSendingPage::DoDataExchange(CDataExchange* exchange) {
  CPropertyPage::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_SHOW_PROGRESS, m_showProgress);
  DDX_Control(exchange, IDC_SAME_SCA, m_sameCentre);
  DDX_Control(exchange, IDC_ROAMING, m_roaming);
  DDX_Control(exchange, IDC_STATUS_REPORT, m_statusReport);
  DDX_Control(exchange, IDC_PREFER_GPRS, m_preferGprs);
  DDX_Control(exchange, IDC_VALIDITY_LABEL_PAGE, m_validityLabel);
  DDX_Control(exchange, IDC_CENTRE_LABEL, m_centreLabel);
  DDX_Control(exchange, IDC_DEFAULT_OPTIONS_LABEL, m_defaultsLabel);
  DDX_Control(exchange, IDC_VALIDITY, m_validity);
  DDX_Control(exchange, IDC_CENTRE, m_centre);
}

BOOL CSendingPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  FillControls();
  return TRUE;
}

void CSendingPage::FillControls() {
  Check(m_showProgress, TheSmsSettings().showSendingProgress);
  GSM::MainPreferences* preferences = Main();
  Check(m_roaming, preferences && preferences->getSendSetting());
  Check(m_sameCentre, preferences && preferences->getDefaultUseSameServiceCentre());
  Check(m_statusReport, preferences && preferences->getDefaultRequestStatusReport());
  m_filled.showProgress = Checked(m_showProgress);
  m_filled.roaming = Checked(m_roaming);
  m_filled.sameCentre = Checked(m_sameCentre);
  m_filled.statusReport = Checked(m_statusReport);
  FillPreferGprs();
  FillValidity();
  FillServiceCentres();
}

void CSendingPage::FillPreferGprs() {
  const int service = GSM::device.getSmsService();
  m_preferGprs.EnableWindow(service != kNoServiceKnown);
  if (service != kNoServiceKnown) Check(m_preferGprs, service == kGprsPreferred);
  m_filled.preferGprs = Checked(m_preferGprs);
}

void CSendingPage::FillValidity() {
  m_validity.ResetContent();
  for (int i = 0; i < kValidityTexts; ++i) m_validity.AddString(LoadSmsString(static_cast<UINT>(IDS_VALIDITY_FIRST + i)));
  GSM::MainPreferences* preferences = Main();
  m_validity.SetCurSel(IndexOfValidity(preferences ? preferences->getDefaultValidityPeriod() : 0));
  m_filled.validity = m_validity.GetCurSel();
}

void CSendingPage::FillServiceCentres() {
  GSM::ServiceCentreContainer* list = ServiceCentres();
  if (!list) return;
  if (list->isInitial()) {
    RestoreFactoryServiceCentres();
    list->setInitial(false);
  }
  m_centre.ResetContent();
  for (int i = 0; i < list->size(); ++i) {
    GSM::ServiceCentre* entry = list->get(i);
    const CString name = entry && entry->getName() ? CString(entry->getName()) : CString();
    const CString number = entry && entry->getNumber() ? CString(entry->getNumber()) : CString();
    if (m_centre.AddString(CentreLine(i, name, number)) < 0) break;
  }
  m_centre.SetCurSel(list->getCurrent());
  m_filled.centre = m_centre.GetCurSel();
}

CSendingPage::Choices CSendingPage::Shown() const {
  Choices shown;
  shown.showProgress = Checked(m_showProgress);
  shown.roaming = Checked(m_roaming);
  shown.sameCentre = Checked(m_sameCentre);
  shown.statusReport = Checked(m_statusReport);
  shown.preferGprs = Checked(m_preferGprs);
  shown.validity = m_validity.GetCurSel();
  shown.centre = m_centre.GetCurSel();
  return shown;
}

void CSendingPage::KeepChoices(const Choices& filled, const Choices& shown) {
  const auto keep = [](CButton& box, bool was, bool chosen) {
    if (chosen != was) Check(box, chosen);
  };
  keep(m_showProgress, filled.showProgress, shown.showProgress);
  keep(m_roaming, filled.roaming, shown.roaming);
  keep(m_sameCentre, filled.sameCentre, shown.sameCentre);
  keep(m_statusReport, filled.statusReport, shown.statusReport);
  // Without a service known the box cannot be chosen, nor stored.
  if (m_preferGprs.IsWindowEnabled()) keep(m_preferGprs, filled.preferGprs, shown.preferGprs);
  if (shown.validity != filled.validity && shown.validity >= 0) m_validity.SetCurSel(shown.validity);
  // Only this sheet adds or removes centres, and it fills the list again
  // after it did, so a chosen position still names the chosen centre.
  if (shown.centre != filled.centre && shown.centre >= 0 && shown.centre < m_centre.GetCount()) {
    m_centre.SetCurSel(shown.centre);
  }
}

void CSendingPage::OnServiceCentres() {
  CServiceCentreListDlg dialog(this);
  dialog.DoModal();
  FillServiceCentres();
}

void CSendingPage::OnFactorySettings() {
  Check(m_roaming, true);
  Check(m_preferGprs, false);
  Check(m_showProgress, true);
  Check(m_sameCentre, false);
  Check(m_statusReport, false);
  m_validity.SetCurSel(kValidityTexts - 1);
}

BOOL CSendingPage::OnSetActive() {
  if (!CPropertyPage::OnSetActive()) return FALSE;
  FillOptionsCommandBar(m_commandBar, IDM_SENDING_BAR);
  SHSipPreference(m_hWnd, SIP_DOWN);
  return TRUE;
}

BOOL CSendingPage::OnKillActive() {
  TheSmsSettings().showSendingProgress = Checked(m_showProgress);
  if (GSM::MainPreferences* preferences = Main()) {
    preferences->setSendSetting(Checked(m_roaming));
    preferences->setDefaultUseSameServiceCentre(Checked(m_sameCentre));
    preferences->setDefaultRequestStatusReport(Checked(m_statusReport));
    if (m_validity.GetCurSel() >= 0) preferences->setDefaultValidityPeriod(ValidityOfIndex(m_validity.GetCurSel()));
  }
  if (m_preferGprs.IsWindowEnabled()) {
    GSM::device.setSmsService(Checked(m_preferGprs) ? kGprsPreferred : kCircuitPreferred);
  }
  GSM::ServiceCentreContainer* list = ServiceCentres();
  if (list && m_centre.GetCurSel() >= 0) list->setCurrent(m_centre.GetCurSel());
  return CPropertyPage::OnKillActive();
}

void CSendingPage::eventMainPreferencesChanged() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_centre.m_hWnd) return;
  // The page shows what changed elsewhere (the library saves the SIM's centre
  // and voice mailbox as it reads them, whatever page is open), but a choice
  // made on the page stays until the page is left and stores it: the person
  // sees it and sends with it.
  const Choices filled = m_filled;
  const Choices shown = Shown();
  FillControls();
  KeepChoices(filled, shown);
}

void CSendingPage::eventSmsServiceChanged() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_hWnd) return;
  const Choices filled = m_filled;
  const Choices shown = Shown();
  FillPreferGprs();
  KeepChoices(filled, shown);
}
