/*
 * Signals the page's channel to the handlers if the page was stored, then deletes itself either
 * way.
 */
#include "CbMessageEvent.h"

#include "CellBroadcastImpl.h"

CbMessageEvent::CbMessageEvent(bool stored, int channel) : stored_(stored), channel_(channel) {}

void CbMessageEvent::dispatch() {
  CellBroadcastImpl* broadcast = CellBroadcastImpl::get();
  if (stored_ && broadcast != nullptr) broadcast->signalMessage(channel_);
  delete this;
}
