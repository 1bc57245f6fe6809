#include "Log.h"

#include <cstdarg>
#include <string>
#include <vector>

#include "Exceptions.h"
#include "Holders.h"
#include "Messages.h"
#include "hdk/Text.h"
#include "win32/desktop.h"
#include "win32/dialogs.h"
#include "win32/errors.h"
#include "win32/gdi.h"
#include "win32/kernel.h"
#include "win32/paint.h"
#include "win32/registry.h"
#include "win32/shellapi.h"
#include "win32/strings.h"

#ifndef LB_SETHORIZONTALEXTENT
#define LB_SETHORIZONTALEXTENT 0x0194
#endif

namespace {

constexpr WCHAR kMailSettingKey[] = u"Software\\Velmor\\Kiln";
constexpr WCHAR kMailSettingValue[] = u"SupportMailbox";
constexpr WCHAR kDefaultMailbox[] = u"support@velmor.example";

HWND sink = nullptr;  // the log window's list box while it exists
int extent = 0;       // the widest line so far, in pixels
UINT timerPeriod = 0;

void addLine(const std::u16string& line) {
  if (!sink) return;
  LRESULT index = SendMessageW(sink, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  if (index >= 0) SendMessageW(sink, LB_SETTOPINDEX, WPARAM(index), 0);
  InvalidateRect(sink, nullptr, TRUE);
  HDC dc = GetDC(sink);
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(sink, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  SIZE size{};
  GetTextExtentPoint32W(dc, line.c_str(), int(line.size()), &size);
  if (old) SelectObject(dc, old);
  ReleaseDC(sink, dc);
  if (size.cx > extent) {
    extent = size.cx;
    SendMessageW(sink, LB_SETHORIZONTALEXTENT, WPARAM(extent), 0);
  }
}

std::u16string mailbox() {
  HKEY key = nullptr;
  WCHAR value[128] = {};
  DWORD size = sizeof value - sizeof(WCHAR), type = 0;
  std::u16string address = kDefaultMailbox;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kMailSettingKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    if (RegQueryValueExW(key, kMailSettingValue, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) ==
            ERROR_SUCCESS &&
        type == REG_SZ && value[0])
      address = value;
    RegCloseKey(key);
  }
  return address;
}

// The mailto scheme's encoding: every byte of the UTF-8 text that is not
// unreserved goes as %XX, so "&", "#", "?" or "%" in the log cannot start
// another field or cut the body.
std::u16string percentEncoded(const std::u16string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::u16string out;
  for (unsigned char c : hdk::toUtf8(text)) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '.' || c == '_' || c == '~';
    if (plain) {
      out += char16_t(c);
    } else {
      out += u'%';
      out += char16_t(kHex[c >> 4]);
      out += char16_t(kHex[c & 15]);
    }
  }
  return out;
}

INT_PTR LogProcedure(HWND window, UINT message, WPARAM w, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      sink = GetDlgItem(window, IDC_LOG_LIST);
      extent = 0;
      TIMECAPS caps{};
      timerPeriod = timeGetDevCaps(&caps, sizeof caps) == TIMERR_NOERROR ? (caps.wPeriodMin > 1 ? caps.wPeriodMin : 1) : 1;
      timeBeginPeriod(timerPeriod);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(w) == IDC_LOG_COPY) {
        CDlgLog::CopyToClipboard();
        return TRUE;
      }
      if (LOWORD(w) == IDC_LOG_MAIL) {
        CDlgLog::SendMail();
        return TRUE;
      }
      if (LOWORD(w) == IDCANCEL || LOWORD(w) == IDOK) {
        ShowWindow(window, SW_HIDE);
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE: ShowWindow(window, SW_HIDE); return TRUE;
    case WM_DESTROY:
      sink = nullptr;
      timeEndPeriod(timerPeriod);
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

void LogLine(const WCHAR* format, ...) {
  LastErrorKeeper keep;
  if (!sink || !format) return;
  WCHAR body[1024];
  va_list args;
  va_start(args, format);
  wvsprintfW(body, format, args);
  va_end(args);
  WCHAR prefix[24];
  wsprintfW(prefix, u"%010d: ", int(timeGetTime()));
  addLine(std::u16string(prefix) + body);
}

HWND CDlgLog::Create(HINSTANCE instance, HWND owner) {
  HWND window = CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_LOG_WINDOW), owner, LogProcedure, 0);
  if (window) ShowWindow(window, SW_HIDE);
  return window;
}

std::u16string CDlgLog::Text() {
  std::u16string text;
  if (!sink) return text;
  LRESULT count = SendMessageW(sink, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT length = SendMessageW(sink, LB_GETTEXTLEN, WPARAM(i), 0);
    if (length < 0) continue;
    std::vector<WCHAR> line(size_t(length) + 1);
    SendMessageW(sink, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(line.data()));
    if (i) text += u"\r\n";
    text += line.data();
  }
  return text;
}

bool CDlgLog::CopyToClipboard() {
  std::u16string text = Text();
  std::string ansi(text.size() * 2 + 1, '\0');
  int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), ansi.data(), int(ansi.size()), nullptr,
                              nullptr);
  ansi.resize(size_t(n > 0 ? n : 0));
  const WCHAR* failure = nullptr;
  DWORD error = 0;
  {
    ClipboardHolder clipboard(GetParent(sink));
    GlobalHolder memory;
    if (!clipboard.IsOpen()) {
      failure = u"Cannot open the clipboard, 0x%x.";
    } else if (!EmptyClipboard()) {
      failure = u"Cannot empty the clipboard, 0x%x.";
    } else if (!memory.Reset(GlobalAlloc(GMEM_MOVEABLE, ansi.size() + 1))) {
      failure = u"Cannot allocate memory, 0x%x.";
    } else {
      auto* bytes = static_cast<char*>(GlobalLock(memory.Get()));
      if (!bytes) {
        failure = u"Cannot lock memory, 0x%x.";
      } else {
        std::copy(ansi.c_str(), ansi.c_str() + ansi.size() + 1, bytes);
        if (!GlobalUnlock(memory.Get()) && GetLastError() != ERROR_SUCCESS) {
          failure = u"Cannot lock memory, 0x%x.";
        } else if (!SetClipboardData(CF_TEXT, memory.Get())) {
          failure = u"Cannot set the clipboard data, 0x%x.";
        } else {
          memory.Release();  // the clipboard's now
        }
      }
    }
    if (failure) {
      error = GetLastError();
      LogLine(failure, error);
    }
  }
  if (!failure) return true;
  // The box names what failed; an id without a string would only read "<??>".
  ShowTextErrorBox(u"Cannot copy the log to the clipboard.", error);
  return false;
}

std::u16string CDlgLog::MailLink(const std::u16string& log) {
  std::u16string body;
  for (char16_t c : log)
    if (c != u'"') body += c;
  return u"mailto:" + mailbox() + u"?subject=Svinst%20Log&body=" + percentEncoded(body);
}

bool CDlgLog::SendMail() {
  std::u16string link = MailLink(Text());
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.hwnd = sink ? GetParent(sink) : nullptr;
  info.lpVerb = u"open";
  info.lpFile = link.c_str();
  info.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&info);
  auto result = reinterpret_cast<uintptr_t>(info.hInstApp);
  if (result > 32) return true;
  ShowTextErrorBox(u"Cannot execute the mail client.", DWORD(result));
  return false;
}
