// A process of the handheld with one top-level window, driven by the tests
// across processes: hdk_user_peer CLASS TITLE [X Y WIDTH HEIGHT RRGGBB]. Every
// message the window receives is appended to <handheld>/peer-TITLE.log;
// WM_CLOSE ends it. With a place, the window is visible there, painted in
// the colour, and logs the pen, characters and activation it gets.
#include <fstream>
#include <string>

#include "hdk/Device.h"
#include "hdk/Text.h"
#include "win32/dbt.h"
#include "win32/input.h"
#include "win32/paint.h"

namespace {

constexpr UINT kAnswer = WM_APP + 1;    // returns wParam + 1
constexpr UINT kSendBack = WM_APP + 2;  // sends kAnswer to the window in wParam, returns its answer + 100
constexpr UINT kStartSending = WM_APP + 3;  // posted: sends kAnswer to the window in wParam

std::string logPath;
UINT closeMessage = 0;
COLORREF colour = 0;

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
    case kStartSending:
      note("sent on its own, got " + std::to_string(SendMessageW(reinterpret_cast<HWND>(wParam), kAnswer, 60, 0)));
      return 0;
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
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      // The pen is held by the window from down to up, as a button does.
      if (message == WM_LBUTTONDOWN) SetCapture(window);
      if (message == WM_LBUTTONUP) ReleaseCapture();
      note(std::string(message == WM_LBUTTONDOWN ? "pen down " : message == WM_MOUSEMOVE ? "pen move " : "pen up ") +
           std::to_string(GET_X_LPARAM(lParam)) + " " + std::to_string(GET_Y_LPARAM(lParam)));
      return 0;
    case WM_CHAR:
      note("char " + std::to_string(wParam));
      return 0;
    case WM_ACTIVATE:
      note("activate " + std::to_string(wParam & 0xFFFF));
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      HBRUSH brush = CreateSolidBrush(colour);
      RECT client;
      GetClientRect(window, &client);
      FillRect(dc, &client, brush);
      DeleteObject(brush);
      EndPaint(window, &paint);
      note("painted");
      return 0;
    }
    default:
      if (message >= WM_APP) note("posted " + std::to_string(message) + " " + std::to_string(wParam));
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 8) return 2;
  std::u16string className = hdk::fromUtf8(argv[1]), title = hdk::fromUtf8(argv[2]);
  logPath = (hdk::deviceDirectory() / ("peer-" + std::string(argv[2]) + ".log")).string();
  closeMessage = RegisterWindowMessageW(u"CloseHdxSoftware");
  note("registered " + std::to_string(closeMessage));
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.lpszClassName = className.c_str();
  if (!RegisterClassW(&windowClass)) return 3;
  int x = 0, y = 0, width = 1, height = 1;
  DWORD style = 0;
  if (argc == 8) {
    x = std::stoi(argv[3]), y = std::stoi(argv[4]), width = std::stoi(argv[5]), height = std::stoi(argv[6]);
    unsigned long rgb = std::stoul(argv[7], nullptr, 16);
    colour = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    style = WS_VISIBLE;
  }
  if (!CreateWindowExW(0, className.c_str(), title.c_str(), style, x, y, width, height, nullptr, nullptr, nullptr,
                       nullptr)) {
    return 4;
  }
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  note("closed");
  return 0;
}
