// The three pages of the settings sheet whose data only the main program
// has: the device's GPRS class and band, the attach log and the data
// counters. The listener thread only posts; every control is touched on
// the user-interface thread.
#pragma once

#include <atomic>
#include <mutex>

#include "CColorStatic.h"
#include "Remote.h"
#include "afx/CPropertySheet.h"
#include "afx/CommonControls.h"
#include "afx/Controls.h"
#include "afx/afxwin.h"

namespace linkpanel {

// Private messages the listener posts to a page.
inline constexpr UINT kPageRefresh = 0x8000;
inline constexpr UINT kPageUpdate = 0x8001;
inline constexpr UINT kPageInsert = 0x8002;

// The sheet whose command bar the pages fill; 0 empties it.
class MenuBarHost {
 public:
  virtual void ShowMenuBar(UINT menuId) = 0;

 protected:
  ~MenuBarHost() = default;
};

class DevicePropPage : public CPropertyPage, public RemoteDeviceSettings {
 public:
  explicit DevicePropPage(MenuBarHost* host);
  ~DevicePropPage() override;
  void Refresh();
  void Apply();
  void UpdateLocks();

  void OnSettingDone() override;
  void OnSettingFailed(const RemoteResult& result) override;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void OnOK() override;
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  LRESULT OnRefreshMessage(WPARAM, LPARAM);
  LRESULT OnFailedMessage(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void post(UINT message);

  MenuBarHost* host_;
  PageLabels labels_;
  CComboBox classCombo_;
  int32_t class_ = 0;
  int32_t band_ = 0;
  std::atomic<int> pending_{0};
  std::mutex failureGuard_;
  RemoteResult failure_;
};

class LogPropPage : public CPropertyPage, public RemoteAttachHistory {
 public:
  explicit LogPropPage(MenuBarHost* host);
  ~LogPropPage() override;
  void Refresh();

  void OnHistoryUpdated() override { post(kPageRefresh, 0); }
  void OnAttachUpdated(int index) override { post(kPageUpdate, index); }
  void OnNewAttach(int index) override { post(kPageInsert, index); }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnReset();
  void OnSave();
  LRESULT OnRefreshMessage(WPARAM, LPARAM);
  LRESULT OnUpdateMessage(WPARAM index, LPARAM);
  LRESULT OnInsertMessage(WPARAM index, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void post(UINT message, int index);
  void showRecord(int row, int index, bool insert);

  MenuBarHost* host_;
  PageLabels labels_;
  CListCtrl list_;
  int count_ = 0;
};

class StatisticsPropPage : public CPropertyPage, public RemoteStatistics {
 public:
  explicit StatisticsPropPage(MenuBarHost* host);
  ~StatisticsPropPage() override;
  void Refresh();

  void OnStatisticsUpdated() override;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnReset();
  LRESULT OnRefreshMessage(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  MenuBarHost* host_;
  PageLabels labels_;
  CFont smallFont_;
};

// A stop message with the applet's caption.
void showStopMessage(HWND owner, const std::u16string& text);

}  // namespace linkpanel
