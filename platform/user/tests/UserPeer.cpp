// A process of the handheld with one top-level window, driven by the tests
// across processes: hdk_user_peer CLASS TITLE. Every message the window
// receives is appended to <handheld>/peer-TITLE.log; WM_CLOSE ends it.
#include <fstream>
#include <string>

#include "hdk/Device.h"
#include "hdk/Text.h"
#include "win32/dbt.h"
#include "win32/user.h"

namespace {

constexpr UINT kAnswer = WM_APP + 1;    // returns wParam + 1
constexpr UINT kSendBack = WM_APP + 2;  // sends kAnswer to the window in wParam, returns its answer + 100

std::string logPath;
UINT closeMessage = 0;

void note(const std::string& line) { std::ofstream(logPath, std::ios::app) << line << "\n"; }

LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == closeMessage) {
    note("CloseHdxSoftware " + std::to_string(wParam) + " " + std::to_string(lParam));
    return 0;
  }
  switch (message) {
    case kAnswer:
      note("answer " + std::to_string(wParam));
      return static_cast<LRESULT>(wParam + 1);
    case kSendBack: {
      LRESULT answer = SendMessageW(reinterpret_cast<HWND>(wParam), kAnswer, 41, 0);
      note("sent back, got " + std::to_string(answer));
      return answer + 100;
    }
    case WM_DEVICECHANGE: {
      const auto* port = reinterpret_cast<const DEV_BROADCAST_PORT_W*>(lParam);
      note("devicechange " + std::to_string(wParam) + " " + std::to_string(port->dbcp_devicetype) + " " +
           hdk::toUtf8(port->dbcp_name));
      return TRUE;
    }
    case WM_SETTINGCHANGE:
      note("settingchange " + std::to_string(wParam) + " " + std::to_string(lParam));
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      if (message >= WM_APP) note("posted " + std::to_string(message) + " " + std::to_string(wParam));
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::u16string className = hdk::fromUtf8(argv[1]), title = hdk::fromUtf8(argv[2]);
  logPath = (hdk::deviceDirectory() / ("peer-" + std::string(argv[2]) + ".log")).string();
  closeMessage = RegisterWindowMessageW(u"CloseHdxSoftware");
  note("registered " + std::to_string(closeMessage));
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.lpszClassName = className.c_str();
  if (!RegisterClassW(&windowClass)) return 3;
  if (!CreateWindowExW(0, className.c_str(), title.c_str(), 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr)) {
    return 4;
  }
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  note("closed");
  return 0;
}
