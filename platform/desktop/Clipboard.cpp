// The side's clipboard: its text lives in a file of the side's directory, so
// that every process of the side sees what one put there. Opening is per
// process; the data handed over becomes the clipboard's.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "hdk/Device.h"
#include "win32/desktop.h"
#include "win32/errors.h"

namespace {

struct State {
  std::mutex mutex;
  bool open = false;
  HGLOBAL lastRead = nullptr;
};
State& state() {
  static State* s = new State;
  return *s;
}

std::filesystem::path textFile() { return hdk::deviceDirectory() / "clipboard" / "text"; }

bool requireOpen(State& s) {
  if (s.open) return true;
  SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return false;
}

}  // namespace

BOOL OpenClipboard(HWND) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (s.open) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  s.open = true;
  return TRUE;
}

BOOL CloseClipboard() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (!requireOpen(s)) return FALSE;
  s.open = false;
  if (s.lastRead) GlobalFree(s.lastRead);
  s.lastRead = nullptr;
  return TRUE;
}

BOOL EmptyClipboard() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (!requireOpen(s)) return FALSE;
  std::error_code ignored;
  std::filesystem::remove(textFile(), ignored);
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE memory) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (!requireOpen(s)) return nullptr;
  if (format != CF_TEXT || !memory) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  size_t size = GlobalSize(memory);
  auto* bytes = static_cast<const char*>(GlobalLock(memory));
  if (!bytes) return nullptr;
  std::error_code ec;
  std::filesystem::create_directories(textFile().parent_path(), ec);
  std::ofstream out(textFile(), std::ios::binary | std::ios::trunc);
  out.write(bytes, std::streamsize(size));
  GlobalUnlock(memory);
  if (!out) {
    SetLastError(ERROR_WRITE_FAULT);
    return nullptr;
  }
  GlobalFree(memory);  // the clipboard's from now on
  return memory;
}

HANDLE GetClipboardData(UINT format) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (!requireOpen(s)) return nullptr;
  std::ifstream in(textFile(), std::ios::binary);
  if (format != CF_TEXT || !in) {
    SetLastError(ERROR_NOT_FOUND);
    return nullptr;
  }
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!memory) return nullptr;
  std::copy(bytes.begin(), bytes.end(), static_cast<char*>(GlobalLock(memory)));
  GlobalUnlock(memory);
  if (s.lastRead) GlobalFree(s.lastRead);
  s.lastRead = memory;
  return memory;
}
