#include "AtStreamListener.h"

#include "DeviceStatusEvent.h"
#include "UnsolicitedDispatcher.h"

namespace {

class LibraryListener : public AtStreamListener {
 public:
  void postDeviceStatus(int status, const GSM::Result& failure) override { postDeviceStatusEvent(status, failure); }
  void dispatchUnsolicited(AtStream& stream, int keywordIndex) override {
    ::dispatchUnsolicited(stream, keywordIndex);
  }
};

}  // namespace

AtStreamListener& AtStreamListener::library() {
  static LibraryListener listener;
  return listener;
}
