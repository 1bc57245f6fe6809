#include "LibraryChannel.h"

#include <atomic>

#include "ResultCodes.h"

namespace {

class UnavailableChannel : public AtPort {
 public:
  GSM::Result open(const WCHAR*, bool) override { return status(); }
  void close() override {}
  bool isClosed() const override { return true; }
  GSM::Result getOpenStatus() const override { return status(); }
  GSM::Result write(const BYTE*, DWORD) override { return status(); }
  GSM::Result read(BYTE*, DWORD& count, DWORD) override {
    count = 0;
    return status();
  }
  bool waitForData() override { return false; }
  void abort() override {}
  void clearAbort() override {}
  void purge() override {}
  void purgeInput() override {}
  bool enableMultiplexer() override { return false; }
  GSM::Result disableMultiplexer() override { return status(); }
  GSM::Result queryCriticalError(DWORD& code) override {
    code = 0;
    return GSM::Result();
  }
  GSM::Result cancelCriticalErrorQuery() override { return GSM::Result(); }

 private:
  static GSM::Result status() {
    return GSM::Result(0, ResultCodes::kDeviceNotResponding, GSM::Result::cStringId);
  }
};

UnavailableChannel unavailable;
std::atomic<AtPort*> installed{nullptr};

}  // namespace

AtPort& getLibraryChannel() {
  AtPort* channel = installed;
  return channel != nullptr ? *channel : unavailable;
}

void setLibraryChannel(AtPort* channel) { installed = channel; }

bool queryGprsConnectionActive() { return false; }
