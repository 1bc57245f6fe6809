// The desktop updater's road to the handheld: the remote API's connection,
// the handheld's power, remote files, and the remote functions of
// Flasher.dll, staged as "\Temp\Flasher.Dll" for one run. Every operation
// returns success and leaves the reason as the desktop's last error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32/types.h"
#include "win32/user.h"

inline constexpr UINT WM_UPDATE_STATUS = 0x8101;
inline constexpr UINT WM_UPDATE_ERROR = 0x8102;
inline constexpr UINT WM_UPDATE_INFO = 0x8103;
inline constexpr WPARAM UPDATE_STATUS_BLOCK = 4;

inline constexpr DWORD UPDATE_E_NO_POWER_STATUS = 0x2FF00004;
inline constexpr DWORD UPDATE_E_CANCELLED = 0x2FF00005;

inline constexpr char16_t kRemoteLibrary[] = u"\\Temp\\Flasher.Dll";
inline constexpr size_t kMaxDevicePath = 260;
inline constexpr DWORD kChunkBytes = 10000;

// The remote-call error of the last operation: the remote API's own when it
// is a failure code, else the handheld's last error.
DWORD GetRapiError();
// When the last error is `from`, it becomes `to`.
void RemapLastError(DWORD from, DWORD to);

class CRapiSession {
 public:
  CRapiSession() = default;
  ~CRapiSession() { Disconnect(); }
  CRapiSession(const CRapiSession&) = delete;
  CRapiSession& operator=(const CRapiSession&) = delete;

  // Waits up to 8192 ms for the handheld; a time-out leaves ERROR_TIMEOUT.
  bool Connect();
  // Always ends the remote API; keeps the caller's last error.
  void Disconnect();
  bool IsConnected() const { return connected_; }

 private:
  bool connected_ = false;
  bool started_ = false;
};

// Flasher.dll on the handheld for one run, and the run's cancel event
// (borrowed). Deletes the staged library when it goes, if it wrote it.
class CRemoteHelper {
 public:
  explicit CRemoteHelper(HANDLE cancel) : cancel_(cancel) {}
  ~CRemoteHelper();
  CRemoteHelper(const CRemoteHelper&) = delete;
  CRemoteHelper& operator=(const CRemoteHelper&) = delete;

  bool Install(const uint8_t* bytes, DWORD count);
  // True when the time ran out without the cancel event being set; a set
  // event leaves 0x2FF00005.
  bool WaitCancel(DWORD milliseconds);

 private:
  HANDLE cancel_;
  bool written_ = false;
};

// An owned UTF-16 copy of an ANSI text (invalid characters refused).
class CWideText {
 public:
  bool Set(const char* ansi);
  const WCHAR* Get() const { return text_.empty() && !set_ ? nullptr : text_.c_str(); }

 private:
  std::u16string text_;
  bool set_ = false;
};

// Remote calls of Flasher.dll's functions.
bool InvokeRemote(const char* function, DWORD inputSize, BYTE* input, DWORD* replySize, BYTE** reply);
HRESULT InvokeRemoteSimple(const char* function);
// Blocks, allocated with LocalAlloc for the remote call (which frees them).
BYTE* MakeValuePairBlock(DWORD first, DWORD second);
// Null when a path does not fit its 261-character field.
BYTE* MakeTwoPathBlock(const char* first, const char* second);
void FreeRemoteReply(BYTE* reply);

// The jacket disk's path on the handheld, kept for the program; refreshed
// with `fresh` or when empty.
const std::string& GetFlashDiskPath(bool fresh);
// "[JACKET_DIR]..." becomes the cached flash-disk path followed by the rest;
// false for any other path, or when the result would exceed 260 characters
// (then the last error is ERROR_FILENAME_EXCED_RANGE and the path unchanged).
bool MapJacketPath(std::string& path);

bool CreateRemoteDirectories(const char* path);
// Fails unless every byte was written.
bool WriteRemoteFile(const char* path, const uint8_t* bytes, DWORD count);
// Gone afterwards: true also when there was no such file.
bool DeleteRemoteFile(const char* path);
// Writes of 10000 bytes, each counted in `blocks` and posted to `window` as
// WM_UPDATE_STATUS 4; a partly written file is deleted.
bool WriteRemoteFileChunked(const uint8_t* bytes, DWORD count, const char* path, HWND window, DWORD* blocks);

bool GetDeviceAcLineStatus(BYTE* status);

// Flasher.dll's functions as the updater reads them.
bool RemoteEnableFlashWrite();
bool RemoteDisableFlashWrite();
bool RemoteStopSoftware();
bool RemoteAdjustMemoryPool(DWORD storage, DWORD program);
int RemoteGetLanguage();
bool RemoteIsPortAvailable();
// The function reports its completion with 0.
bool RemoteInitialize();
HRESULT RemoteCleanUp();
// The flasher's exit code (read with GetRapiError by the caller).
HRESULT RemoteExecuteFirmwareUpdater(const char* program, const char* fileToDelete);
