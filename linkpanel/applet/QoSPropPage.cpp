#include "QoSPropPage.h"

#include <array>

#include "resource.h"
#include "win32/dialogs.h"
#include "win32/strings.h"

namespace linkpanel {
namespace {

constexpr std::array<QosParameter, 5> kParameters = {QosParameter::Precedence, QosParameter::Delay,
                                                     QosParameter::Reliability, QosParameter::PeakThroughput,
                                                     QosParameter::MeanThroughput};

// Combo ids: minimum 8200 + 2p, requested 8201 + 2p.
int minimumCombo(size_t p) { return IDC_QOS_FIRST + 2 * static_cast<int>(p); }
int requestedCombo(size_t p) { return minimumCombo(p) + 1; }

void addString(HWND combo, UINT id) {
  CString text;
  text.LoadString(id);
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(text)));
}

// The items of a parameter's combos, "Subscribed" first.
void fillCombo(HWND combo, QosParameter parameter) {
  addString(combo, IDS_QOS_SUBSCRIBED);
  switch (parameter) {
    case QosParameter::Precedence:
      for (UINT id : {IDS_QOS_HIGH_PRIORITY, IDS_QOS_NORMAL_PRIORITY, IDS_QOS_LOW_PRIORITY}) addString(combo, id);
      break;
    case QosParameter::Delay:
      for (UINT id : {IDS_QOS_SHORT_DELAY, IDS_QOS_MEDIUM_DELAY, IDS_QOS_LONG_DELAY, IDS_QOS_BEST_EFFORT})
        addString(combo, id);
      break;
    case QosParameter::Reliability: {
      CString format;
      format.LoadString(IDS_QOS_CLASS);
      for (int n = 1; n <= 5; ++n) {
        WCHAR text[32] = {};
        wsprintfW(text, format, n);
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
      }
      break;
    }
    case QosParameter::PeakThroughput:
      for (UINT id = IDS_QOS_PEAK_FIRST; id <= IDS_QOS_PEAK_LAST; ++id) addString(combo, id);
      break;
    case QosParameter::MeanThroughput:
      for (UINT id = IDS_QOS_MEAN_FIRST; id <= IDS_QOS_MEAN_LAST; ++id) {
        if (id != IDS_QOS_MEAN_GAP) addString(combo, id);
      }
      break;
  }
}

using Getter = QosPair (GPRSConnection::*)() const;
using Setter = void (GPRSConnection::*)(QosPair);
constexpr std::array<Getter, 5> kGetters = {&GPRSConnection::GetPrecedence, &GPRSConnection::GetDelay,
                                            &GPRSConnection::GetReliability, &GPRSConnection::GetPeakThroughput,
                                            &GPRSConnection::GetMeanThroughput};
constexpr std::array<Setter, 5> kSetters = {&GPRSConnection::SetPrecedence, &GPRSConnection::SetDelay,
                                            &GPRSConnection::SetReliability, &GPRSConnection::SetPeakThroughput,
                                            &GPRSConnection::SetMeanThroughput};

}  // namespace

BEGIN_MESSAGE_MAP(QoSPropPage, CPropertyPage)
  ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_QOS_FIRST, IDC_QOS_LAST, OnSelectionChange)
END_MESSAGE_MAP()

QoSPropPage::QoSPropPage(GPRSConnection* connection) : CPropertyPage(IDD_QOS), connection_(connection) {}

BOOL QoSPropPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  labels_.titleText(this, IDC_QOS_TITLE);
  for (UINT caption : {8031, 8036, 8037, 8040, 8043}) labels_.caption(this, caption, kPageTitleStyle);
  for (UINT caption : {8046, 8047}) labels_.caption(this, caption);
  for (size_t p = 0; p < kParameters.size(); ++p) {
    fillCombo(GetDlgItem(minimumCombo(p))->m_hWnd, kParameters[p]);
    fillCombo(GetDlgItem(requestedCombo(p))->m_hWnd, kParameters[p]);
  }
  Refresh();
  return TRUE;
}

void QoSPropPage::Refresh() {
  for (size_t p = 0; p < kParameters.size(); ++p) {
    const QosPair pair = (connection_->*kGetters[p])();
    SendDlgItemMessageW(m_hWnd, minimumCombo(p), CB_SETCURSEL, qosItemOfValue(kParameters[p], pair.first), 0);
    SendDlgItemMessageW(m_hWnd, requestedCombo(p), CB_SETCURSEL, qosItemOfValue(kParameters[p], pair.second), 0);
  }
}

void QoSPropPage::Apply() {
  for (size_t p = 0; p < kParameters.size(); ++p) {
    const auto m = static_cast<int>(SendDlgItemMessageW(m_hWnd, minimumCombo(p), CB_GETCURSEL, 0, 0));
    const auto r = static_cast<int>(SendDlgItemMessageW(m_hWnd, requestedCombo(p), CB_GETCURSEL, 0, 0));
    (connection_->*kSetters[p])({qosValueOfItem(kParameters[p], m), qosValueOfItem(kParameters[p], r)});
  }
}

void QoSPropPage::OnSelectionChange(UINT id) {
  const size_t p = static_cast<size_t>(id - IDC_QOS_FIRST) / 2;
  const bool requestedChanged = (id - IDC_QOS_FIRST) % 2 == 1;
  auto m = static_cast<int>(SendDlgItemMessageW(m_hWnd, minimumCombo(p), CB_GETCURSEL, 0, 0));
  auto r = static_cast<int>(SendDlgItemMessageW(m_hWnd, requestedCombo(p), CB_GETCURSEL, 0, 0));
  reconcileQosPair(kParameters[p], requestedChanged, m, r);
  SendDlgItemMessageW(m_hWnd, minimumCombo(p), CB_SETCURSEL, m, 0);
  SendDlgItemMessageW(m_hWnd, requestedCombo(p), CB_SETCURSEL, r, 0);
  Apply();
}

BOOL QoSPropPage::OnSetActive() {
  SetDlgItemText(IDC_QOS_TITLE, connection_->GetName().c_str());
  return CPropertyPage::OnSetActive();
}

BOOL QoSPropPage::OnKillActive() {
  Apply();
  return CPropertyPage::OnKillActive();
}

void QoSPropPage::OnOK() {
  Apply();
  CPropertyPage::OnOK();
}

}  // namespace linkpanel
