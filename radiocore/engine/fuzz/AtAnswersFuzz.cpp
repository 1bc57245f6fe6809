// The modem's answer lines as the engine's commands read them, and its
// unsolicited result codes as the reader dispatches them. The first octet
// chooses the reader; the rest is the modem's bytes. Oracle: nothing a modem
// sends ends the program, and every reader leaves the stream at a line's end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "AtCommandsBLS.h"
#include "AtCommandsCBC.h"
#include "AtCommandsCGSMSQuery.h"
#include "AtCommandsCMGL.h"
#include "AtCommandsCSCB.h"
#include "AtCommandsCSQ.h"
#include "AtCommandsSTGC.h"
#include "AtStream.h"
#include "RecordingActions.h"
#include "ResultCodes.h"
#include "UnsolicitedDispatcher.h"
#include "UnsolicitedKeywords.h"

namespace {

// The modem's side: the input in one burst, then silence.
class BytePort : public AtPort {
 public:
  explicit BytePort(std::string bytes) : bytes_(std::move(bytes)) {}
  GSM::Result open(const WCHAR*, bool) override { return GSM::Result(); }
  void close() override {}
  bool isClosed() const override { return false; }
  GSM::Result getOpenStatus() const override { return GSM::Result(); }
  GSM::Result write(const BYTE*, DWORD) override { return GSM::Result(); }
  GSM::Result read(BYTE* buffer, DWORD& count, DWORD) override {
    const size_t n = std::min<size_t>(count, bytes_.size() - position_);
    if (n == 0) {
      count = 0;
      return GSM::Result(0, ResultCodes::kDeviceNotResponding, GSM::Result::cStringId);
    }
    std::copy_n(bytes_.data() + position_, n, buffer);
    position_ += n;
    count = static_cast<DWORD>(n);
    return GSM::Result();
  }
  bool waitForData() override { return position_ < bytes_.size(); }
  void abort() override {}
  void clearAbort() override {}
  void purge() override {}
  void purgeInput() override {}
  bool enableMultiplexer() override { return true; }
  GSM::Result disableMultiplexer() override { return GSM::Result(); }
  GSM::Result queryCriticalError(DWORD& code) override {
    code = 0;
    return GSM::Result();
  }
  GSM::Result cancelCriticalErrorQuery() override { return GSM::Result(); }
  bool exhausted() const { return position_ >= bytes_.size(); }

 private:
  std::string bytes_;
  size_t position_ = 0;
};

// Unsolicited codes met inside an answer are dispatched to recorded actions.
class Listener : public AtStreamListener {
 public:
  void postDeviceStatus(int, const GSM::Result&) override {}
  void postNetStatus(int, int) override {}
  void postWaitCursor(bool) override {}
  void dispatchUnsolicited(AtStream& stream, int keywordIndex) override {
    ::dispatchUnsolicited(stream, keywordIndex, actions);
  }
  RecordingActions actions;
};

std::unique_ptr<Command> commandFor(uint8_t choice) {
  switch (choice % 8) {
    case 0: return std::make_unique<AtCommands::CSCBQuery>();
    case 1: return std::make_unique<AtCommands::CBC>();
    case 2: return std::make_unique<AtCommands::CGSMSQuery>();
    case 3: return std::make_unique<AtCommands::BLS>();
    case 4: return std::make_unique<AtCommands::CMGL>();
    case 5: return std::make_unique<AtCommands::CSQ>(false);
    case 6: return std::make_unique<AtCommands::STGC>(AtCommands::STGC::kSetUpMenu);
    default: return nullptr;  // the unsolicited reader
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  BytePort port(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  Listener listener;
  AtStream stream(port, listener);
  std::unique_ptr<Command> command = commandFor(data[0]);
  if (auto* stgc = dynamic_cast<AtCommands::STGC*>(command.get())) {
    stgc->readResponse(stream);
    return 0;
  }
  for (int line = 0; !port.exhausted() && line < 64; ++line) {
    stream.clearResult();
    if (command) {
      command->parseLine(stream);
      stream.finishResponse(AtStream::cSkipLine);
    } else {
      dispatchUnsolicited(stream, data[0] / 8 % UnsolicitedKeywords::kCount, listener.actions);
    }
  }
  return 0;
}
