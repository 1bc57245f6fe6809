// The diagnostics program's end of the cross-process channel: the snapshot
// of the modem's figures, the start of the hardware tests, and a listener
// thread that hands the main program's callbacks to the window and the
// test runner.
#pragma once

#include <string>

#include "ChannelListener.h"
#include "IpcClient.h"

namespace diagnostic {

class DiagnosticChannel : public IpcClient {
 public:
  DiagnosticChannel();
  ~DiagnosticChannel() override;

  bool IsConnected() const { return connected_; }
  bool StartListener() { return listener_.Start(); }
  void StopListener() { listener_.Stop(); }

  // Request 2: signal, battery and network into the window; nothing changes
  // when it is not answered.
  void RequestSnapshot();
  // Request 3: true when the test sequence runs; the texts say why not, or
  // what the first checks found.
  bool RunHardwareTest(std::u16string& first, std::u16string& second);

 protected:
  int32_t onCallback(IpcMessage& message) override;

 private:
  bool connected_;
  ChannelListener listener_;
};

DiagnosticChannel& diagnosticChannel();

}  // namespace diagnostic
