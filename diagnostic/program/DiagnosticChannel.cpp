#include "DiagnosticChannel.h"

#include "CDiagnosticsDlg.h"
#include "CTestRunner.h"
#include "IpcCodes.h"
#include "ProgramStrings.h"

namespace diagnostic {
namespace {

constexpr DWORD kRequestWaitMs = 2000;

std::u16string text(const WCHAR* given) { return given ? std::u16string(given) : std::u16string(); }

}  // namespace

DiagnosticChannel::DiagnosticChannel() : connected_(status() == ipc::kIpcOk), listener_(*this) {}

DiagnosticChannel::~DiagnosticChannel() { listener_.Stop(); }

void DiagnosticChannel::RequestSnapshot() {
  CDiagnosticsDlg* dialog = CDiagnosticsDlg::instance();
  if (!connected_ || !dialog) return;
  newRequest(ipc::kRequestDeviceSnapshot);
  if (request(kRequestWaitMs) != ipc::kIpcOk) return;
  IpcMessage& answer = this->answer();
  const int32_t signal = answer.readInt();
  const int32_t second = answer.readInt();
  const int32_t battery = answer.readInt();
  const int32_t state = answer.readInt();
  const std::u16string name = text(answer.readText());
  const std::u16string extra = text(answer.readText());
  dialog->SetSignal(signal, second);
  dialog->SetBattery(battery);
  dialog->SetNetwork(state, name, extra);
}

bool DiagnosticChannel::RunHardwareTest(std::u16string& first, std::u16string& second) {
  newRequest(ipc::kRequestHardwareTest);
  if (!connected_ || request(kRequestWaitMs) != ipc::kIpcOk) {
    first = programString(39);
    return false;
  }
  IpcMessage& answer = this->answer();
  if (answer.readInt() == 0) {
    first = programString(42) + u"\n" + text(answer.readText());
    return false;
  }
  first = programString(43);
  if (answer.readInt() != 0) return true;
  second = programString(44) + u"\n" + text(answer.readText());
  return false;
}

int32_t DiagnosticChannel::onCallback(IpcMessage& message) {
  CDiagnosticsDlg* dialog = CDiagnosticsDlg::instance();
  if (!dialog || !dialog->IsInitialised()) return 0;
  switch (message.code()) {
    case ipc::kCallbackClosing:
      dialog->PostMessage(WM_COMMAND, IDOK);
      break;
    case ipc::kCallbackInformation: {
      const int32_t item = message.readInt();
      dialog->SetInformation(item, text(message.readText()));
      break;
    }
    case ipc::kCallbackSignal: {
      const int32_t first = message.readInt();
      dialog->SetSignal(first, message.readInt());
      break;
    }
    case ipc::kCallbackBattery:
      dialog->SetBattery(message.readInt());
      break;
    case ipc::kCallbackNetwork: {
      const int32_t state = message.readInt();
      const std::u16string name = text(message.readText());
      dialog->SetNetwork(state, name, text(message.readText()));
      break;
    }
    case ipc::kCallbackTestStep: {
      const int32_t kind = message.readInt();
      const std::u16string error = text(message.readText());
      int32_t values[3] = {message.readInt(), 0, 0};
      if (kind == 3) {
        values[1] = message.readInt();
        values[2] = message.readInt();
      }
      testRunner().OnTestResult(kind, error, values);
      break;
    }
    default:
      break;
  }
  return 0;
}

}  // namespace diagnostic
