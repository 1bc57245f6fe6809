// The debugging log: lines "%010d: " (the multimedia timer's milliseconds)
// plus the text, added to the list box of the log window while it exists and
// dropped otherwise; and the log window (dialog 103) with "Copy to
// Clipboard" and "Send Email".
#pragma once

#include <string>

#include "win32/modules.h"
#include "win32/types.h"
#include "win32/user.h"

inline constexpr UINT IDD_LOG_WINDOW = 103;
inline constexpr int IDC_LOG_LIST = 104;
inline constexpr int IDC_LOG_COPY = 105;
inline constexpr int IDC_LOG_MAIL = 106;
inline constexpr UINT IDS_NO_SUCH_STRING = 0xBEEF;

// Keeps the last error. A worker thread's line waits for the window's thread.
void LogLine(const WCHAR* format, ...);

// The log window, created hidden from the program's dialog 103.
class CDlgLog {
 public:
  // The support mailbox of the mail link is configuration: a setting of the
  // desktop side's registry, with a default.
  static HWND Create(HINSTANCE instance, HWND owner);
  // The lines joined by CR LF.
  static std::u16string Text();
  static bool CopyToClipboard();
  static bool SendMail();
  // The "mailto:" link of the log.
  static std::u16string MailLink(const std::u16string& log);
};
