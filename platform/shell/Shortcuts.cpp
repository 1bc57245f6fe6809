// Shortcut files: "<length>#<target>" in the system code page.
#include <algorithm>
#include <string>
#include <vector>

#include "win32/errors.h"
#include "win32/files.h"
#include "win32/shellapi.h"
#include "win32/strings.h"

namespace {

// Shortcuts are a line or two; anything longer is not one.
constexpr DWORD kMaxShortcutBytes = 4096;

BOOL fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

// Writes the target's length in UTF-16 units, counted before conversion to the code page, then '#'
// and the target: \a.exe becomes 6#\a.exe.
BOOL SHCreateShortcut(LPWSTR shortcut, LPWSTR target) {
  if (!shortcut || !target || !*target) return fail(ERROR_INVALID_PARAMETER);
  std::u16string text(target);
  std::u16string line;
  for (char c : std::to_string(text.size())) line += static_cast<char16_t>(c);
  line += u'#';
  line += text;
  int bytes = WideCharToMultiByte(CP_ACP, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
  std::vector<char> encoded(static_cast<size_t>(bytes));
  WideCharToMultiByte(CP_ACP, 0, line.c_str(), static_cast<int>(line.size()), encoded.data(), bytes, nullptr, nullptr);
  // CREATE_NEW refuses an existing file, so the DeleteFileW after a failed write can only remove
  // the file made by this call.
  HANDLE file = CreateFileW(shortcut, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  DWORD written = 0;
  BOOL ok = WriteFile(file, encoded.data(), static_cast<DWORD>(encoded.size()), &written, nullptr) &&
            written == encoded.size();
  // Saved before CloseHandle and DeleteFileW can change it. A short write may leave it 0, hence
  // the fallback to ERROR_WRITE_FAULT.
  DWORD error = GetLastError();
  CloseHandle(file);
  if (!ok) {
    DeleteFileW(shortcut);
    return fail(error ? error : ERROR_WRITE_FAULT);
  }
  return TRUE;
}

// The size counts characters including the terminator. The target is written only once everything
// has been checked, so a failure leaves the caller's buffer untouched.
BOOL SHGetShortcutTarget(LPCWSTR shortcut, LPWSTR target, int size) {
  if (!shortcut || !target || size <= 0) return fail(ERROR_INVALID_PARAMETER);
  HANDLE file = CreateFileW(shortcut, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  DWORD length = GetFileSize(file, nullptr);
  // The cap bounds the allocation before the length is judged. A failed GetFileSize returns the
  // largest DWORD, which also reads at most 4096 bytes and is then refused as too long.
  std::vector<char> bytes(std::min(length, kMaxShortcutBytes));
  DWORD got = 0;
  BOOL read = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(file);
  if (!read || length > kMaxShortcutBytes) return fail(ERROR_INVALID_DATA);
  bytes.resize(got);
  size_t digits = 0;
  while (digits < bytes.size() && bytes[digits] >= '0' && bytes[digits] <= '9') ++digits;
  // Nine digits reach at most 999999999, which fits a 32-bit unsigned long, so std::stoul below
  // cannot go out of range.
  constexpr size_t kMaxDigits = 9;
  if (digits == 0 || digits > kMaxDigits || digits >= bytes.size() || bytes[digits] != '#') {
    return fail(ERROR_INVALID_DATA);
  }
  // The text after '#' up to the end of its line; the count written before
  // it, when smaller, ends it earlier.
  size_t end = digits + 1;
  while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
  int chars = MultiByteToWideChar(CP_ACP, 0, bytes.data() + digits + 1, static_cast<int>(end - digits - 1), nullptr, 0);
  std::u16string text(static_cast<size_t>(chars), u'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data() + digits + 1, static_cast<int>(end - digits - 1), text.data(), chars);
  size_t counted = std::stoul(std::string(bytes.data(), digits));
  // 3#\a.exe gives \a. while a count larger than the text changes nothing. A count of 0 leaves the
  // text empty, which is refused next.
  if (counted < text.size()) text.resize(counted);
  if (text.empty()) return fail(ERROR_INVALID_DATA);
  if (text.size() + 1 > static_cast<size_t>(size)) return fail(ERROR_INSUFFICIENT_BUFFER);
  std::copy(text.begin(), text.end(), target);
  target[text.size()] = u'\0';
  return TRUE;
}
