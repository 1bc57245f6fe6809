/*
 * Connects the public cell-broadcast calls, the modem commands and the folder. A request is copied
 * into a command and submitted; the command's completion comes back here to be passed to the
 * handlers. Arriving messages are announced by channel number only, so a handler fetches the text
 * from the folder itself.
 */
#include "CellBroadcastImpl.h"

#include "AtCommandsCSCB.h"
#include "CbFolderImpl.h"

CellBroadcastImpl* CellBroadcastImpl::get() {
  static CellBroadcastImpl service;
  return &service;
}

void CellBroadcastImpl::signalMessage(int channel) {
  handlers_.forEach([channel](GSM::CellBroadcast::EventHandler& handler) { handler.eventMessage(channel); });
}

void CellBroadcastImpl::signalSubscription(const std::vector<Utilities::Range>& channels,
                                           const std::vector<Utilities::Range>& languages) {
  handlers_.forEach([&](GSM::CellBroadcast::EventHandler& handler) {
    // An empty list reaches the handler as a count of 0 with a null pointer.
    handler.eventSubscription(static_cast<int>(channels.size()), channels.empty() ? nullptr : channels.data(),
                              static_cast<int>(languages.size()), languages.empty() ? nullptr : languages.data());
  });
}

void CellBroadcastImpl::applyAndSignalSubscription(const std::vector<Utilities::Range>& channels,
                                                   const std::vector<Utilities::Range>& languages) {
  // The folder is trimmed first, so a handler that reads it during the event no longer finds the
  // dropped messages.
  CbFolderImpl::get()->applySubscription(channels, languages);
  signalSubscription(channels, languages);
}

void CellBroadcastImpl::signalFailure(const GSM::Result& result) {
  handlers_.forEach([&result](GSM::CellBroadcast::EventHandler& handler) { handler.eventCbFailure(result); });
}

void CellBroadcastImpl::setFolderAvailable(bool available) { CbFolderImpl::get()->setAvailable(available); }

namespace GSM {

EventHandlerList<CellBroadcast::EventHandler>& CellBroadcast::EventHandler::handlerList() {
  return CellBroadcastImpl::get()->handlers();
}

// The command deletes itself in complete(), so it must come from new.
Result CellBroadcast::getMessageTypes() { return Command::submit(new AtCommands::CSCBQuery()); }

Result CellBroadcast::setMessageTypes(int channelCount, const Utilities::Range* channels, int languageCount,
                                      const Utilities::Range* languages) {
  std::vector<Utilities::Range> ch;
  std::vector<Utilities::Range> lang;
  // A null array or a count below 1 gives an empty list, which for channels means accepting none.
  // Ranges past kMaxRanges are dropped without an error.
  for (int i = 0; channels != nullptr && i < channelCount && i < CscbLine::kMaxRanges; ++i) ch.push_back(channels[i]);
  for (int i = 0; languages != nullptr && i < languageCount && i < CscbLine::kMaxRanges; ++i) lang.push_back(languages[i]);
  // The command owns its copies, so the caller's arrays need not outlive this call.
  return Command::submit(new AtCommands::CSCB(std::move(ch), std::move(lang)));
}

}  // namespace GSM
