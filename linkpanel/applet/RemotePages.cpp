#include "RemotePages.h"

#include <algorithm>
#include <cstdio>

#include "CSaveAsDialog.h"
#include "LinkpanelChannel.h"
#include "StatisticsText.h"
#include "hdk/Text.h"
#include "resource.h"
#include "win32/cursor.h"
#include "win32/files.h"
#include "win32/messagebox.h"

namespace linkpanel {
namespace {

constexpr UINT_PTR kLockTimer = 2462;
constexpr UINT kLockTimerMs = 1000;
constexpr int32_t kBandEurope = 4;
constexpr int32_t kBandAmerica = 5;
constexpr int32_t kFirstClass = 2;
constexpr int kClassCount = 3;

CString loaded(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

std::u16string loadedText(UINT id) { return std::u16string(static_cast<LPCWSTR>(loaded(id))); }

void showFailure(HWND owner, const RemoteResult& result) {
  if (!result.isOk()) showStopMessage(owner, result.GetErrorMessage());
}

// The wait cursor for as long as the object lives.
class WaitCursor {
 public:
  WaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(previous_); }

 private:
  HCURSOR previous_;
};

}  // namespace

void showStopMessage(HWND owner, const std::u16string& text) {
  MessageBoxW(owner, text.c_str(), loaded(IDS_APPLET_NAME), MB_OK | MB_ICONSTOP);
}

// ---- Device ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(DevicePropPage, CPropertyPage)
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_MESSAGE(kPageRefresh, OnRefreshMessage)
  ON_MESSAGE(kPageUpdate, OnFailedMessage)
END_MESSAGE_MAP()

DevicePropPage::DevicePropPage(MenuBarHost* host) : CPropertyPage(IDD_DEVICE), host_(host) {}

DevicePropPage::~DevicePropPage() {
  if (auto* channel = LinkpanelChannel::instance()) channel->setDeviceListener(nullptr);
}

BOOL DevicePropPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  labels_.title(this, IDC_CONNECTIONS_TITLE);
  labels_.caption(this, IDC_BANDS_CAPTION, kPageTitleStyle);
  classCombo_.SubclassDlgItem(IDC_GPRS_CLASS, this);
  for (int i = 0; i < kClassCount; ++i) classCombo_.AddString(loaded(IDS_CLASS_B + static_cast<UINT>(i)));
  Refresh();
  SetTimer(kLockTimer, kLockTimerMs);
  return TRUE;
}

void DevicePropPage::OnDestroy() {
  KillTimer(kLockTimer);
  CPropertyPage::OnDestroy();
}

void DevicePropPage::Refresh() {
  class_ = GetGprsClass();
  band_ = GetBandMode();
  classCombo_.SetCurSel(class_ >= kFirstClass && class_ < kFirstClass + kClassCount ? class_ - kFirstClass : -1);
  CheckDlgButton(m_hWnd, IDC_BAND_EUROPE, band_ == kBandEurope ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(m_hWnd, IDC_BAND_AMERICA, band_ == kBandAmerica ? BST_CHECKED : BST_UNCHECKED);
  UpdateLocks();
}

void DevicePropPage::UpdateLocks() {
  const bool busy = IsConnectionInProgress() || IsDataConnectionActive();
  const BOOL changeable = pending_ == 0 && !busy;
  GetDlgItem(IDC_BAND_EUROPE)->EnableWindow(changeable);
  GetDlgItem(IDC_BAND_AMERICA)->EnableWindow(changeable);
  classCombo_.EnableWindow(FALSE);
  GetDlgItem(IDC_DEVICE_BUSY)->ShowWindow(busy ? SW_SHOW : SW_HIDE);
}

void DevicePropPage::Apply() {
  if (!m_hWnd) return;
  // Only a choice the user made is sent: a class or band that the page
  // cannot show (no item, no radio) is left as the modem has it.
  const int item = classCombo_.GetCurSel();
  const int32_t chosenClass = item >= 0 ? item + kFirstClass : class_;
  int32_t chosenBand = band_;
  if (IsDlgButtonChecked(m_hWnd, IDC_BAND_AMERICA) == BST_CHECKED) chosenBand = kBandAmerica;
  else if (IsDlgButtonChecked(m_hWnd, IDC_BAND_EUROPE) == BST_CHECKED) chosenBand = kBandEurope;
  auto send = [this](RemoteResult result, int32_t& stored, int32_t value) {
    if (result.isOk()) {
      ++pending_;
      stored = value;
    } else {
      showFailure(m_hWnd, result);
      Refresh();
    }
  };
  if (chosenClass != class_) send(SetGprsClass(chosenClass), class_, chosenClass);
  if (chosenBand != band_) send(SetBandMode(chosenBand), band_, chosenBand);
  UpdateLocks();
}

BOOL DevicePropPage::OnSetActive() {
  UpdateLocks();
  if (pending_ == 0) Refresh();
  host_->ShowMenuBar(0);
  return CPropertyPage::OnSetActive();
}

BOOL DevicePropPage::OnKillActive() {
  Apply();
  return CPropertyPage::OnKillActive();
}

void DevicePropPage::OnOK() {
  Apply();
  CPropertyPage::OnOK();
}

void DevicePropPage::OnTimer(UINT_PTR id) {
  if (id == kLockTimer) UpdateLocks();
}

void DevicePropPage::post(UINT message) {
  HWND window = m_hWnd;
  if (window && IsWindow(window)) PostMessageW(window, message, 0, 0);
}

void DevicePropPage::OnSettingDone() {
  int now = pending_;
  while (now > 0 && !pending_.compare_exchange_weak(now, now - 1)) {
  }
  post(kPageRefresh);
}

void DevicePropPage::OnSettingFailed(const RemoteResult& result) {
  int now = pending_;
  while (now > 0 && !pending_.compare_exchange_weak(now, now - 1)) {
  }
  {
    std::lock_guard<std::mutex> guard(failureGuard_);
    failure_ = result;
  }
  post(kPageUpdate);
}

LRESULT DevicePropPage::OnRefreshMessage(WPARAM, LPARAM) {
  Refresh();
  return 0;
}

LRESULT DevicePropPage::OnFailedMessage(WPARAM, LPARAM) {
  RemoteResult failure;
  {
    std::lock_guard<std::mutex> guard(failureGuard_);
    failure = failure_;
  }
  showFailure(m_hWnd, failure);
  Refresh();
  return 0;
}

// ---- Log -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(LogPropPage, CPropertyPage)
  ON_COMMAND(ID_RESET, OnReset)
  ON_COMMAND(ID_SAVE, OnSave)
  ON_MESSAGE(kPageRefresh, OnRefreshMessage)
  ON_MESSAGE(kPageUpdate, OnUpdateMessage)
  ON_MESSAGE(kPageInsert, OnInsertMessage)
END_MESSAGE_MAP()

LogPropPage::LogPropPage(MenuBarHost* host) : CPropertyPage(IDD_LOG), host_(host) {}

LogPropPage::~LogPropPage() {
  if (auto* channel = LinkpanelChannel::instance()) channel->setHistoryListener(nullptr);
}

BOOL LogPropPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  labels_.title(this, IDC_CONNECTIONS_TITLE);
  list_.SubclassDlgItem(IDC_LOG_LIST, this);
  RECT area{};
  list_.GetClientRect(&area);
  const int width = area.right - area.left;
  list_.InsertColumn(0, loaded(IDS_LOG_KIND), LVCFMT_LEFT, width * 15 / 100);
  list_.InsertColumn(1, loaded(IDS_LOG_START), LVCFMT_LEFT, width * 50 / 100);
  list_.InsertColumn(2, loaded(IDS_LOG_DURATION), LVCFMT_LEFT, width / 3);
  list_.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  Refresh();
  return TRUE;
}

BOOL LogPropPage::OnSetActive() {
  host_->ShowMenuBar(IDM_LOG_BAR);
  return CPropertyPage::OnSetActive();
}

void LogPropPage::showRecord(int row, int index, bool insert) {
  const RemoteAttach* record = Get(index);
  if (!record) return;
  const WCHAR* kind = record->IsGprsSession() ? u"GPRS" : u"GSM";
  if (insert) row = list_.InsertItem(row, kind);
  else list_.SetItemText(row, 0, kind);
  if (row < 0) return;
  list_.SetItemText(row, 1, record->GetAttachTime().c_str());
  list_.SetItemText(row, 2, record->GetDuration().c_str());
}

void LogPropPage::Refresh() {
  WaitCursor wait;
  list_.DeleteAllItems();
  count_ = Size();
  list_.SetItemCount(count_);
  for (int i = count_ - 1; i >= 0; --i) showRecord(list_.GetItemCount(), i, true);
}

LRESULT LogPropPage::OnRefreshMessage(WPARAM, LPARAM) {
  Refresh();
  return 0;
}

LRESULT LogPropPage::OnUpdateMessage(WPARAM index, LPARAM) {
  const int row = logRow(count_, static_cast<int>(index));
  if (row >= 0 && row < list_.GetItemCount()) showRecord(row, static_cast<int>(index), false);
  return 0;
}

LRESULT LogPropPage::OnInsertMessage(WPARAM index, LPARAM) {
  // The new record's row counts it too: with the count read before it, the
  // newest record would land above the first row. A history that did not
  // grow by exactly this record (a full one dropped its oldest) is read anew.
  const int now = Size();
  if (now != count_ + 1 || list_.GetItemCount() != count_) {
    Refresh();
    return 0;
  }
  count_ = now;
  showRecord(std::clamp(logRow(count_, static_cast<int>(index)), 0, list_.GetItemCount()), static_cast<int>(index),
             true);
  return 0;
}

void LogPropPage::OnReset() { showFailure(m_hWnd, Reset()); }

void LogPropPage::OnSave() {
  CSaveAsDialog dialog(this);
  if (dialog.DoModal() != IDOK) return;
  FILE* file = _wfopen(dialog.GetPath().c_str(), u"w");
  if (!file) return;
  WaitCursor wait;
  std::u16string text = loadedText(IDS_LOG_HEADER);
  const int count = Size();
  for (int i = 0; i < count; ++i) {
    const RemoteAttach* record = Get(i);
    if (!record) continue;
    text += (record->IsGprsSession() ? u"GPRS" : u"GSM") + std::u16string(u"\t") + record->GetAttachTime() + u"\t" +
            record->GetDetachTime() + u"\t" + hdk::fromUtf8(std::to_string(record->GetDurationSeconds())) + u"\n";
  }
  const std::string bytes = hdk::toUtf8(text);
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

void LogPropPage::post(UINT message, int index) {
  HWND window = m_hWnd;
  if (window && IsWindow(window)) PostMessageW(window, message, static_cast<WPARAM>(index), 0);
}

// ---- Statistics ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(StatisticsPropPage, CPropertyPage)
  ON_COMMAND(ID_RESET, OnReset)
  ON_MESSAGE(kPageRefresh, OnRefreshMessage)
END_MESSAGE_MAP()

StatisticsPropPage::StatisticsPropPage(MenuBarHost* host) : CPropertyPage(IDD_STATISTICS), host_(host) {}

StatisticsPropPage::~StatisticsPropPage() {
  if (auto* channel = LinkpanelChannel::instance()) channel->setStatisticsListener(nullptr);
}

BOOL StatisticsPropPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  labels_.title(this, IDC_CONNECTIONS_TITLE);
  labels_.caption(this, IDC_TOTALS_SINCE);
  labels_.caption(this, IDC_POWER_ON_CAPTION);
  if (smallFont_.CreatePointFont(70, u"Tahoma")) {
    for (UINT id : {8054u, 8063u}) {
      if (CWnd* value = GetDlgItem(id)) value->SetFont(&smallFont_);
    }
  }
  Refresh();
  return TRUE;
}

BOOL StatisticsPropPage::OnSetActive() {
  host_->ShowMenuBar(IDM_STATISTICS_BAR);
  return CPropertyPage::OnSetActive();
}

void StatisticsPropPage::Refresh() {
  const std::u16string separator = thousandSeparator();
  const std::u16string bytes = loadedText(IDS_BYTES), seconds = loadedText(IDS_SECONDS),
                       rate = loadedText(IDS_BYTES_PER_SECOND);
  SetDlgItemText(IDC_TOTALS_SINCE, (loadedText(IDS_TOTALS_SINCE) + GetResetTime()).c_str());
  struct Half {
    int firstItem;
    UINT sent, received, clock, secondsValue, throughput;
  };
  for (const Half& half : {Half{0, 8050, 8051, 8053, 8054, 8056}, Half{5, 8059, 8060, 8062, 8063, 8065}}) {
    int32_t value[5];
    for (int i = 0; i < 5; ++i) value[i] = GetInformation(half.firstItem + i);
    SetDlgItemText(half.sent, bytesText(value[0], separator, bytes).c_str());
    SetDlgItemText(half.received, bytesText(value[1], separator, bytes).c_str());
    SetDlgItemText(half.clock, clockText(value[2]).c_str());
    SetDlgItemText(half.secondsValue, secondsText(value[2], separator, seconds).c_str());
    SetDlgItemText(half.throughput, throughputText(value[3], value[4], separator, rate).c_str());
  }
}

void StatisticsPropPage::OnStatisticsUpdated() {
  HWND window = m_hWnd;
  if (window && IsWindow(window)) PostMessageW(window, kPageRefresh, 0, 0);
}

LRESULT StatisticsPropPage::OnRefreshMessage(WPARAM, LPARAM) {
  Refresh();
  return 0;
}

void StatisticsPropPage::OnReset() { showFailure(m_hWnd, Reset()); }

}  // namespace linkpanel
