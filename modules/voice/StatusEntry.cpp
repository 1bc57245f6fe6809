#include "StatusEntry.h"

#include <memory>

#include "CTicker.h"
#include "CallHistory.h"
#include "CallShared.h"
#include "CbFolder.h"
#include "Sms.h"
#include "VoiceApp.h"
#include "VoiceIds.h"
#include "afx/ModuleState.h"

namespace {

constexpr int kStatusCheckingSim = 4;
constexpr int kStatusReady = 17;
constexpr int kStatusInCall = 18;
// The highlighted broadcast line, shared by every status entry.
int highlightedLine = -1;
int highlightedChannel = -1;

}  // namespace

CStatusEntry::CStatusEntry() {
  ReadDeviceState();
  BuildMissedText();
  BuildBroadcastLines(highlightedChannel);
  m_ready = true;
}

int CStatusEntry::GetItemCount(int line) const {
  const int lines = static_cast<int>(m_broadcastLines.size());
  switch (line) {
    case 1: return 1 + lines;
    case 3: return lines + (m_roamingText.IsEmpty() ? 0 : 1);
    default: return 1;
  }
}

bool CStatusEntry::IsItemBold(int line, int item) const {
  if (item < 0 || highlightedLine < 0) return false;
  if (line == 1 || (line == 3 && !m_roamingText.IsEmpty())) return item - 1 == highlightedLine;
  return item == highlightedLine;
}

CString CStatusEntry::GetText(int line, int item) const {
  const int lines = static_cast<int>(m_broadcastLines.size());
  auto broadcast = [&](int index) { return index >= 0 && index < lines ? m_broadcastLines[index] : CString(); };
  switch (line) {
    case 0:
    case 2:
      return item == 0 ? m_networkText : CString();
    case 1:
      return item == 0 ? m_missedText : broadcast(item - 1);
    case 3:
      if (!m_roamingText.IsEmpty()) return item == 0 ? m_roamingText : broadcast(item - 1);
      return broadcast(item);
    default:
      return CString();
  }
}

void CStatusEntry::RequestRefresh() {
  if (m_ready) NotifyChanged();
}

void CStatusEntry::ReadDeviceState() {
  const int status = GSM::device.getStatus();
  if (status == kStatusReady || status == kStatusInCall) {
    const int net = GSM::device.getNetStatus(GSM::Device::cGsm);
    if (net == 1 || net == 5) {
      InformationHandling(GSM::Device::cNetworkName);
    } else {
      NetworkHandling(GSM::Device::cGsm);
    }
  } else {
    StatusHandling();
  }
}

void CStatusEntry::StatusHandling() {
  if (GSM::device.getStatus() == kStatusCheckingSim) m_networkText = LoadText(IDS_CHECKING_SIM);
}

void CStatusEntry::NetworkHandling(GSM::Device::Net net) {
  m_roamingText.Empty();
  if (net != GSM::Device::cGsm) return;
  switch (GSM::device.getNetStatus(GSM::Device::cGsm)) {
    case 0:
    case 4: m_networkText = LoadText(IDS_NO_NETWORK); break;
    case 2: m_networkText = LoadText(IDS_SEARCHING); break;
    case 3: m_networkText = LoadText(IDS_REG_DENIED); break;
    default: break;
  }
}

void CStatusEntry::InformationHandling(GSM::Device::Information item) {
  if (item != GSM::Device::cNetworkName) return;
  LPCWSTR name = GSM::device.getInformation(GSM::Device::cNetworkName);
  m_networkText = name ? name : u"";
  if (GSM::device.getNetStatus(GSM::Device::cGsm) == 5) {
    m_roamingText.Format(LoadText(IDS_ROAMING_WITH), static_cast<LPCWSTR>(m_networkText));
  }
}

int CStatusEntry::CountMissedCalls() {
  GSM::MissedCalls* missed = GSM::Phone::getMissedCalls();
  if (!missed) return 0;
  const uint64_t cleared = VoicePreferences().m_missedClearedTime;
  int count = 0;
  for (int i = 0; i < missed->size(); ++i) {
    if (GSM::Call* call = missed->get(i); call && TimeOf(call) > cleared) ++count;
  }
  return count;
}

void CStatusEntry::BuildMissedText() {
  const int count = CountMissedCalls();
  if (count == 0) {
    m_missedText = LoadText(IDS_NO_MISSED);
  } else {
    m_missedText.Format(LoadText(count == 1 ? IDS_MISSED_ONE : IDS_MISSED_SOME), count);
  }
}

void CStatusEntry::BuildBroadcastLines(int highlightChannel) {
  m_broadcastLines.clear();
  highlightedLine = -1;
  highlightedChannel = -1;
  GSM::CbFolder folder;
  const int size = folder.size();
  if (size <= 0) return;
  for (int channel = GSM::CbFolder::firstChannel(); channel <= GSM::CbFolder::lastChannel(); ++channel) {
    // The folder's count may disagree with what it hands out: the lines end
    // at the count.
    if (static_cast<int>(m_broadcastLines.size()) >= size) break;
    std::unique_ptr<GSM::CbMessage> message(folder.get(channel));
    if (!message) continue;
    CString line;
    const std::u16string text = message->messageText();
    FormatCbTickerLine(channel, static_cast<uint64_t>(message->created()), text.c_str(), line);
    if (channel == highlightChannel) {
      highlightedLine = static_cast<int>(m_broadcastLines.size());
      highlightedChannel = channel;
    }
    m_broadcastLines.push_back(line);
  }
}

void CStatusEntry::eventStatusChanged() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // An entry made while the device was still starting has missed the
  // network's events: once the device runs, its state is read again.
  ReadDeviceState();
  RequestRefresh();
}

void CStatusEntry::eventNetStatusChanged(GSM::Device::Net net) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  NetworkHandling(net);
  RequestRefresh();
}

void CStatusEntry::eventInformationUpdated(GSM::Device::Information item) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  InformationHandling(item);
  RequestRefresh();
}

void CStatusEntry::eventCallHistoryChanged() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  BuildMissedText();
  RequestRefresh();
}

void CStatusEntry::eventMessage(int channel) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  BuildBroadcastLines(channel);
  RequestRefresh();
}

void CStatusEntry::eventSubscription(int, const Utilities::Range*, int, const Utilities::Range*) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  BuildBroadcastLines(highlightedChannel);
  RequestRefresh();
}
