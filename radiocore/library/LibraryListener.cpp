/*
 * Connects the AT stream to the rest of the library: each callback of the listener becomes a
 * posted event or a call to the unsolicited dispatcher.
 */
#include "AtStreamListener.h"

#include "DeviceStatusEvent.h"
#include "NetStatusEvent.h"
#include "UnsolicitedDispatcher.h"
#include "WaitCursorEvent.h"

namespace {

class LibraryListener : public AtStreamListener {
 public:
  void postDeviceStatus(int status, const GSM::Result& failure) override { postDeviceStatusEvent(status, failure); }
  void postNetStatus(int network, int status) override { postNetStatusEvent(network, status); }
  void postWaitCursor(bool show) override { postWaitCursorEvent(show); }
  // The leading :: in the body picks the free function; without it the name would find this method
  // itself.
  void dispatchUnsolicited(AtStream& stream, int keywordIndex) override {
    ::dispatchUnsolicited(stream, keywordIndex);
  }
};

}  // namespace

AtStreamListener& AtStreamListener::library() {
  static LibraryListener listener;
  return listener;
}
