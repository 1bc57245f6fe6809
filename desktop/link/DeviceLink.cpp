#include "DeviceLink.h"

#include <algorithm>
#include <cstring>

#include "Holders.h"
#include "Log.h"
#include "Messages.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/input.h"
#include "win32/kernel.h"
#include "win32/messagebox.h"
#include "win32/rapi.h"
#include "win32/strings.h"

namespace {

constexpr DWORD kConnectWait = 8192;
constexpr DWORD kPathBytes = 522;
constexpr DWORD kPathChars = kPathBytes / 2;
constexpr char kJacketPrefix[] = "[JACKET_DIR]";
constexpr size_t kJacketPrefixChars = sizeof kJacketPrefix - 1;

std::string flashDiskPath;  // the program's cache

std::u16string wide(const char* ansi) {
  CWideText text;
  return text.Set(ansi) ? std::u16string(text.Get()) : std::u16string();
}

// The remote file of a desktop path; fails with the conversion's error.
bool remotePath(const char* path, std::u16string* out) {
  CWideText text;
  if (!text.Set(path)) return false;
  *out = text.Get();
  return true;
}

HANDLE createRemote(const std::u16string& path) {
  HANDLE file = CeCreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) SetLastError(GetRapiError());
  return file;
}

void closeRemote(HANDLE file) {
  LastErrorKeeper keep;
  if (!CeCloseHandle(file)) LogLine(u"Can't close the remote handle: 0x%x.", GetRapiError());
}

// One write that must store all its bytes; a short one is a failure.
bool writeAll(HANDLE file, const uint8_t* bytes, DWORD count) {
  DWORD written = 0;
  if (!CeWriteFile(file, bytes, count, &written, nullptr)) {
    SetLastError(GetRapiError());
    return false;
  }
  if (written != count) {
    SetLastError(ERROR_WRITE_FAULT);
    return false;
  }
  return true;
}

std::string ansiOf(const WCHAR* text, size_t chars) {
  std::string out(chars * 2 + 1, '\0');
  int n = WideCharToMultiByte(CP_ACP, 0, text, int(chars), out.data(), int(out.size()), nullptr, nullptr);
  out.resize(size_t(n > 0 ? n : 0));
  return out;
}

}  // namespace

DWORD GetRapiError() {
  HRESULT link = CeRapiGetError();
  if (link < 0) return DWORD(link);
  return CeGetLastError();
}

void RemapLastError(DWORD from, DWORD to) {
  if (GetLastError() == from) SetLastError(to);
}

bool CWideText::Set(const char* ansi) {
  text_.clear();
  set_ = false;
  if (!ansi) return true;
  size_t length = std::strlen(ansi);
  if (length == 0) {
    set_ = true;
    return true;
  }
  std::u16string out(length, u'\0');
  int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi, int(length), out.data(), int(out.size()));
  if (n <= 0) return false;
  out.resize(size_t(n));
  text_ = std::move(out);
  set_ = true;
  return true;
}

bool CRapiSession::Connect() {
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!ready) return false;
  EventHolder holder(ready);
  // The record must outlive the wait; the API fills in its result.
  static RAPIINIT init;
  init = {sizeof(RAPIINIT), ready, E_FAIL};
  HRESULT started = CeRapiInitEx(&init);
  if (started != S_OK && started != CERAPI_E_ALREADYINITIALIZED) {
    SetLastError(DWORD(started));
    return false;
  }
  started_ = true;
  DWORD waited = WaitForSingleObject(ready, kConnectWait);
  if (waited == WAIT_OBJECT_0 && init.hrRapiInit == S_OK) {
    connected_ = true;
    return true;
  }
  DWORD error = waited == WAIT_TIMEOUT ? DWORD(ERROR_TIMEOUT) : DWORD(init.hrRapiInit);
  Disconnect();
  SetLastError(error);
  return false;
}

void CRapiSession::Disconnect() {
  LastErrorKeeper keep;
  CeRapiUninit();
  started_ = false;
  connected_ = false;
}

CRemoteHelper::~CRemoteHelper() {
  if (!written_) return;
  LastErrorKeeper keep;
  if (!CeDeleteFile(kRemoteLibrary)) LogLine(u"Can't delete the remote file: 0x%x.", GetRapiError());
}

bool CRemoteHelper::Install(const uint8_t* bytes, DWORD count) {
  HANDLE file = createRemote(kRemoteLibrary);
  if (file == INVALID_HANDLE_VALUE) return false;
  written_ = true;
  bool ok = writeAll(file, bytes, count);
  closeRemote(file);
  return ok;
}

bool CRemoteHelper::WaitCancel(DWORD milliseconds) {
  DWORD result = WaitForSingleObject(cancel_, milliseconds);
  if (result == WAIT_TIMEOUT) return true;
  if (result == WAIT_OBJECT_0) {
    SetLastError(UPDATE_E_CANCELLED);
    return false;
  }
  if (result != WAIT_FAILED) LogLine(u"Unexpected value: 0x%x.", GetLastError());
  return false;
}

bool InvokeRemote(const char* function, DWORD inputSize, BYTE* input, DWORD* replySize, BYTE** reply) {
  *replySize = 0;
  *reply = nullptr;
  CWideText name;
  if (!name.Set(function)) {
    LocalFree(input);
    return false;
  }
  DWORD size = 0;
  BYTE* block = nullptr;
  HRESULT result = CeRapiInvoke(kRemoteLibrary, name.Get(), inputSize, input, &size, &block, nullptr, 0);
  if (result == 0) {
    *replySize = size;
    *reply = block;
    return true;
  }
  DWORD error = GetRapiError();
  if (block) FreeRemoteReply(block);
  SetLastError(error ? error : DWORD(result));
  return false;
}

HRESULT InvokeRemoteSimple(const char* function) {
  CWideText name;
  if (!name.Set(function)) return HRESULT(GetLastError());
  DWORD size = 0;
  BYTE* block = nullptr;
  HRESULT result = CeRapiInvoke(kRemoteLibrary, name.Get(), 0, nullptr, &size, &block, nullptr, 0);
  if (block) FreeRemoteReply(block);
  return result;
}

BYTE* MakeValuePairBlock(DWORD first, DWORD second) {
  auto* block = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, 8));
  if (!block) return nullptr;
  std::memcpy(block, &first, 4);
  std::memcpy(block + 4, &second, 4);
  return block;
}

BYTE* MakeTwoPathBlock(const char* first, const char* second) {
  std::u16string a = wide(first), b = wide(second);
  if (a.size() >= kPathChars || b.size() >= kPathChars) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return nullptr;
  }
  auto* block = static_cast<BYTE*>(LocalAlloc(LPTR, 2 * kPathBytes));
  if (!block) return nullptr;
  for (size_t i = 0; i < a.size(); ++i) {
    block[2 * i] = uint8_t(a[i]);
    block[2 * i + 1] = uint8_t(a[i] >> 8);
  }
  for (size_t i = 0; i < b.size(); ++i) {
    block[kPathBytes + 2 * i] = uint8_t(b[i]);
    block[kPathBytes + 2 * i + 1] = uint8_t(b[i] >> 8);
  }
  return block;
}

void FreeRemoteReply(BYTE* reply) {
  if (LocalFree(reply) == nullptr) return;
  WCHAR text[64];
  wsprintfW(text, u"Can't release memory.\r\n(0x%x)", GetLastError());
  MessageBoxW(GetFocus(), text, u"Error", MB_OK | MB_ICONERROR);
}

const std::string& GetFlashDiskPath(bool fresh) {
  if (!fresh && !flashDiskPath.empty()) return flashDiskPath;
  flashDiskPath.clear();
  DWORD size = 0;
  BYTE* reply = nullptr;
  if (!InvokeRemote("RGetFlashDiskPath", 0, nullptr, &size, &reply)) return flashDiskPath;
  if (size != kPathBytes) {
    FreeRemoteReply(reply);
    SetLastError(ERROR_BAD_LENGTH);
    return flashDiskPath;
  }
  // The path ends inside its field whatever the reply holds.
  WCHAR path[kPathChars];
  std::memcpy(path, reply, kPathBytes);
  FreeRemoteReply(reply);
  path[kPathChars - 1] = 0;
  size_t chars = std::char_traits<char16_t>::length(path);
  flashDiskPath = ansiOf(path, std::min(chars, kMaxDevicePath));
  return flashDiskPath;
}

bool MapJacketPath(std::string& path) {
  if (path.compare(0, kJacketPrefixChars, kJacketPrefix) != 0) return false;
  std::string mapped = flashDiskPath + path.substr(kJacketPrefixChars);
  if (mapped.size() > kMaxDevicePath) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  path = std::move(mapped);
  return true;
}

bool CreateRemoteDirectories(const char* path) {
  std::string walk(path ? path : "");
  if (walk.size() > kMaxDevicePath) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  for (size_t i = 1; i < walk.size(); ++i) {
    if (walk[i] != '\\' && walk[i] != '/') continue;
    std::u16string folder = wide(walk.substr(0, i).c_str());
    if (CeGetFileAttributes(folder.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
    if (!CeCreateDirectory(folder.c_str(), nullptr)) {
      DWORD error = GetRapiError();
      if (error != ERROR_ALREADY_EXISTS) {
        SetLastError(error);
        return false;
      }
    }
  }
  return true;
}

bool WriteRemoteFile(const char* path, const uint8_t* bytes, DWORD count) {
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::u16string remote;
  if (!CreateRemoteDirectories(path) || !remotePath(path, &remote)) return false;
  HANDLE file = createRemote(remote);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = writeAll(file, bytes, count);
  closeRemote(file);
  return ok;
}

bool DeleteRemoteFile(const char* path) {
  std::u16string remote;
  if (!path || !remotePath(path, &remote)) return false;
  if (CeDeleteFile(remote.c_str())) return true;
  const DWORD error = GetRapiError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
  SetLastError(error);
  return false;
}

bool WriteRemoteFileChunked(const uint8_t* bytes, DWORD count, const char* path, HWND window, DWORD* blocks) {
  std::u16string remote;
  if (!path || !CreateRemoteDirectories(path) || !remotePath(path, &remote)) return false;
  HANDLE file = createRemote(remote);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD at = 0;
  bool ok = true;
  // A file that ends on a full block needs no empty write after it.
  do {
    DWORD chunk = std::min(count - at, kChunkBytes);
    ok = writeAll(file, bytes + at, chunk);
    at += chunk;
    if (!ok) break;
    ++*blocks;
    if (window) PostMessageW(window, WM_UPDATE_STATUS, UPDATE_STATUS_BLOCK, LPARAM(*blocks));
  } while (at < count);
  closeRemote(file);
  if (!ok) {
    LastErrorKeeper keep;
    CeDeleteFile(remote.c_str());
  }
  return ok;
}

bool GetDeviceAcLineStatus(BYTE* status) {
  SYSTEM_POWER_STATUS_EX power{};
  if (!CeGetSystemPowerStatusEx(&power, TRUE)) {
    SetLastError(UPDATE_E_NO_POWER_STATUS);
    return false;
  }
  *status = power.ACLineStatus;
  return true;
}

namespace {
bool succeeds(const char* function, DWORD inputSize = 0, BYTE* input = nullptr) {
  DWORD size = 0;
  BYTE* reply = nullptr;
  if (!InvokeRemote(function, inputSize, input, &size, &reply)) return false;
  if (reply) FreeRemoteReply(reply);
  return true;
}
}  // namespace

bool RemoteEnableFlashWrite() { return succeeds("REnableFlashWrite"); }
bool RemoteDisableFlashWrite() { return succeeds("RDisableFlashWrite"); }
bool RemoteStopSoftware() { return succeeds("RStopSoftware"); }

bool RemoteAdjustMemoryPool(DWORD storage, DWORD program) {
  BYTE* block = MakeValuePairBlock(storage, program);
  if (!block) return false;
  return succeeds("RAdjustMemoryPool", 8, block);
}

int RemoteGetLanguage() { return int(InvokeRemoteSimple("RGetLanguage")); }
bool RemoteIsPortAvailable() { return InvokeRemoteSimple("RIsPortAvailable") > 0; }

bool RemoteInitialize() {
  HRESULT result = InvokeRemoteSimple("RInitialize");
  if (result != 0) SetLastError(result < 0 ? GetRapiError() : DWORD(result));
  return result == 0;
}

HRESULT RemoteCleanUp() { return InvokeRemoteSimple("RCleanUp"); }

HRESULT RemoteExecuteFirmwareUpdater(const char* program, const char* fileToDelete) {
  BYTE* block = MakeTwoPathBlock(program, fileToDelete);
  if (!block) return HRESULT(GetLastError());
  DWORD size = 0;
  BYTE* reply = nullptr;
  HRESULT result = CeRapiInvoke(kRemoteLibrary, u"RExecuteFirmwareUpdater", 2 * kPathBytes, block, &size, &reply,
                                nullptr, 0);
  if (reply) FreeRemoteReply(reply);
  return result;
}
