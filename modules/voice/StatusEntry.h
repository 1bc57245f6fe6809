// The idle display entry: the network state, the missed-calls line, the
// roaming notice and the received cell-broadcast lines, for the advanced
// dialog's state label and banner.
#pragma once

#include <vector>

#include "CellBroadcast.h"
#include "Device.h"
#include "DisplayEntry.h"
#include "Phone.h"

class CStatusEntry : public CDisplayEntry,
                     public GSM::CellBroadcast::EventHandler,
                     public GSM::DeviceEventHandler,
                     public GSM::Phone {
 public:
  CStatusEntry();

  int GetItemCount(int line) const override;
  bool IsItemBold(int line, int item) const override;
  CString GetText(int line, int item) const override;

  void eventStatusChanged() override;
  void eventNetStatusChanged(GSM::Device::Net net) override;
  void eventInformationUpdated(GSM::Device::Information item) override;
  void eventCallHistoryChanged() override;
  void eventMessage(int channel) override;
  void eventSubscription(int, const Utilities::Range*, int, const Utilities::Range*) override;

  // The missed calls later than the last "Clear List".
  static int CountMissedCalls();

 private:
  void ReadDeviceState();
  void StatusHandling();
  void NetworkHandling(GSM::Device::Net net);
  void InformationHandling(GSM::Device::Information item);
  void BuildMissedText();
  void BuildBroadcastLines(int highlightChannel);
  void RequestRefresh();

  bool m_ready = false;
  CString m_networkText;
  CString m_missedText;
  CString m_roamingText;
  std::vector<CString> m_broadcastLines;
};
