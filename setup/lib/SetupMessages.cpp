/*
 * Builds message texts from string resources and sends them to a message box or the device log.
 * SetSetupMessageSource fills the shared source, caption and log name, and should run first; until
 * then the defaults below apply. Show and log share one text builder, so both give the same
 * wording.
 */
#include "SetupMessages.h"

#include <string>

#include "hdk/DeviceLog.h"
#include "win32/errors.h"
#include "win32/resources.h"
#include "win32/strings.h"
#include "win32/user.h"

namespace {

HINSTANCE resourceSource = nullptr;
std::u16string caption = u"HDX";
std::string logSource = "Setup";

// "Copy failed" with error 5 becomes "Copy failed, 0x5." A missing string yields a text naming its
// ID, so the message still appears.
std::u16string messageText(UINT stringId, const DWORD* error) {
  WCHAR text[512] = {};
  if (LoadStringW(resourceSource, stringId, text, 512) <= 0) {
    wsprintfW(text, u"String resource with ID %d is missing", static_cast<int>(stringId));
  }
  std::u16string message = text;
  if (error) {
    WCHAR code[32];
    wsprintfW(code, u", 0x%x", static_cast<unsigned>(*error));
    message += code;
  }
  if (message.empty() || (message.back() != u'.' && message.back() != u'!' && message.back() != u'?')) message += u'.';
  return message;
}

void show(const std::u16string& text) {
  DWORD kept = GetLastError();
  MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_TOPMOST | MB_SETFOREGROUND);
  SetLastError(kept);
}

void log(const std::u16string& text) {
  DWORD kept = GetLastError();
  hdk::appendDeviceLog(logSource, text);
  SetLastError(kept);
}

}  // namespace

void SetSetupMessageSource(HINSTANCE resources, LPCWSTR title, LPCWSTR source) {
  resourceSource = resources;
  if (title) caption = title;
  if (source) {
    logSource.clear();
    // The log name is narrow text, so characters outside ASCII become "?".
    for (const WCHAR* c = source; *c; ++c) logSource += static_cast<char>(*c < 0x80 ? *c : '?');
  }
}

void ShowSetupMessage(UINT stringId) { show(messageText(stringId, nullptr)); }
void ShowSetupMessage(UINT stringId, DWORD error) { show(messageText(stringId, &error)); }
void LogSetupMessage(UINT stringId) { log(messageText(stringId, nullptr)); }
void LogSetupMessage(UINT stringId, DWORD error) { log(messageText(stringId, &error)); }
// Shown exactly as given, without an added full stop; null shows an empty box.
void ShowSetupText(LPCWSTR text) { show(text ? text : u""); }
