// Flasher.dll: the remote functions the desktop updater calls through the
// remote-call host. Each takes (input size, input, out reply size, out reply,
// stream) under the contract of CRemoteCall.
#include <cstring>
#include <string>

#include "DriverKeys.h"
#include "DriverRegistration.h"
#include "FlashCodes.h"
#include "FlashWriteConfirmation.h"
#include "Folders.h"
#include "Jacket.h"
#include "JacketReset.h"
#include "Language.h"
#include "MuxSwitch.h"
#include "NamedObjects.h"
#include "PinGate.h"
#include "PortSearch.h"
#include "ProductSettings.h"
#include "RegistryKey.h"
#include "RemoteCall.h"
#include "hdk/ModuleExports.h"
#include "win32/devices.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/modules.h"
#include "win32/input.h"
#include "win32/kernel.h"
#include "win32/memory.h"
#include "win32/process.h"
#include "win32/serial.h"
#include "win32/strings.h"
#include "win32/tapi.h"
#include "win32/user.h"

namespace {

constexpr DWORD kPathBytes = 522;
constexpr DWORD kPathChars = kPathBytes / 2;
// The only program a remote caller may start, and the only file besides it
// that the run deletes: what the desktop updater stages.
constexpr WCHAR kUpdaterProgram[] = u"\\Temp\\HD Firmware.exe";
constexpr WCHAR kUpdaterLanguageFile[] = u"\\Temp\\HD FirmwareLang.dll";
constexpr WCHAR kMainProgramWindow[] = u"Halcyon Deck Software";
constexpr DWORD kStopWaitMs = 8192;
constexpr DWORD kUpdaterWaitMs = 30 * 60 * 1000;

#define REMOTE_ARGS DWORD inSize, BYTE *in, DWORD *outSize, BYTE **out, void *stream
#define REMOTE_CALL(call)                               \
  CRemoteCall call(inSize, in, outSize, out, stream); \
  if (!call.Usable()) return CRemoteCall::Failure()

DWORD Result(bool ok) { return ok ? 0 : CRemoteCall::Failure(); }

// A port handle from the desktop: only a serial port of this process is
// taken, so a caller cannot aim a control code at any other object here.
bool PortHandle(CRemoteCall& call, HANDLE* port) {
  DWORD value = 0;
  if (!call.Input(&value, sizeof value)) return false;
  *port = reinterpret_cast<HANDLE>(uintptr_t(value));
  DWORD status = 0;
  if (value == 0 || !GetCommModemStatus(*port, &status)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  return true;
}

struct HandleAndValue {
  HANDLE port;
  DWORD value;
};

bool PortAndValue(CRemoteCall& call, HandleAndValue* result) {
  BYTE block[8];
  if (!call.Input(block, sizeof block)) return false;
  DWORD value = 0;
  std::memcpy(&value, block, 4);
  result->port = reinterpret_cast<HANDLE>(uintptr_t(value));
  std::memcpy(&result->value, block + 4, 4);
  DWORD status = 0;
  if (value == 0 || !GetCommModemStatus(result->port, &status)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  return true;
}

// A path field of 261 characters that must end inside its field.
bool PathField(const BYTE* field, std::u16string* path) {
  WCHAR chars[kPathChars];
  std::memcpy(chars, field, kPathBytes);
  for (DWORD i = 0; i < kPathChars; ++i) {
    if (chars[i] == 0) {
      path->assign(chars, i);
      return true;
    }
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

// Hostutil's flash-write switch, loaded by name as the handheld has it.
bool FlashWrite(bool allow) {
  HMODULE hostutil = LoadLibraryW(u"hostutil.dll");
  if (!hostutil) return false;
  auto entry = reinterpret_cast<BOOL (*)()>(
      GetProcAddress(hostutil, allow ? "PPC_EnableFlashWrite" : "PPC_DisableFlashWrite"));
  bool ok = entry && entry();
  DWORD error = entry ? GetLastError() : DWORD(ERROR_PROC_NOT_FOUND);
  FreeLibrary(hostutil);
  SetLastError(error);
  return ok;
}

}  // namespace

extern "C" {

DWORD RAdjustMemoryPool(REMOTE_ARGS) {
  REMOTE_CALL(call);
  DWORD asked[2] = {};
  if (!call.Input(asked, sizeof asked)) return CRemoteCall::Failure();
  // Sums in 64 bits: a size near 4 GB must not wrap into one that fits.
  const unsigned long long storage = asked[0], program = asked[1];
  MEMORYSTATUS memory{};
  memory.dwLength = sizeof memory;
  GlobalMemoryStatus(&memory);
  ULARGE_INTEGER freeStore{}, totalStore{}, totalFree{};
  if (!GetDiskFreeSpaceExW(u"\\", &freeStore, &totalStore, &totalFree)) return CRemoteCall::Failure();
  const unsigned long long freeProgram = memory.dwAvailPhys;
  if (freeProgram + freeStore.QuadPart < storage + program) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  if (freeStore.QuadPart >= storage && freeProgram >= program) return 0;
  HMODULE core = LoadLibraryW(u"CoreDll.Dll");
  auto get = core ? reinterpret_cast<PFN_GetSystemMemoryDivision>(GetProcAddress(core, "GetSystemMemoryDivision"))
                  : nullptr;
  auto set = core ? reinterpret_cast<PFN_SetSystemMemoryDivision>(GetProcAddress(core, "SetSystemMemoryDivision"))
                  : nullptr;
  DWORD storePages = 0, ramPages = 0, pageSize = 0;
  DWORD result = 0;
  if (!get || !set || !get(&storePages, &ramPages, &pageSize) || pageSize == 0) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    result = ERROR_PROC_NOT_FOUND;
  } else {
    const unsigned long long used = totalStore.QuadPart - freeStore.QuadPart;
    const unsigned long long pages = (used + storage) / pageSize + 1;
    if (pages > 1ull * storePages + ramPages || set(DWORD(pages)) != SYSMEM_CHANGED) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      result = ERROR_NOT_ENOUGH_MEMORY;
    }
  }
  if (core) FreeLibrary(core);
  return result;
}

DWORD RLineAddProvider(REMOTE_ARGS) {
  REMOTE_CALL(call);
  // The provider's dialogs belong to the window the person sees; without
  // one it is registered with none (no message box: nobody may be there to
  // answer it while the desktop waits).
  DWORD id = 0;
  return DWORD(lineAddProvider(u"CeGprsModem.dll", GetForegroundWindow(), &id));
}

DWORD RCheckDriverPresence(REMOTE_ARGS) {
  REMOTE_CALL(call);
  bool present = false;
  if (!IsPinDriverPresent(&present)) return CRemoteCall::Failure();
  const DWORD flag = present ? 1 : 0;
  return Result(call.Reply(&flag, sizeof flag));
}

DWORD RCleanUp(REMOTE_ARGS) {
  REMOTE_CALL(call);
  DeleteProductValue(kUpgradingFirmware);
  return 0;
}

DWORD RDisableFlashWrite(REMOTE_ARGS) {
  REMOTE_CALL(call);
  return Result(FlashWrite(false));
}

DWORD REnableDisablePinDriver(REMOTE_ARGS) {
  REMOTE_CALL(call);
  DWORD flag = 0;
  if (!call.Input(&flag, sizeof flag)) return CRemoteCall::Failure();
  return Result(SetPinGate((flag & 1) != 0));
}

DWORD REnableFlashWrite(REMOTE_ARGS) {
  REMOTE_CALL(call);
  return Result(EnableFlashWriteConfirmed([] { return FlashWrite(true); }));
}

DWORD REnterFlashMode(REMOTE_ARGS) {
  REMOTE_CALL(call);
  HANDLE port = nullptr;
  if (!PortHandle(call, &port)) return CRemoteCall::Failure();
  if (!ResetJacketPaced()) return CRemoteCall::Failure();
  const DWORD start = GetTickCount();
  while (GetTickCount() - start <= 8192) {
    BYTE byte = 'E';
    DWORD done = 0;
    if (!WriteFile(port, &byte, 1, &done, nullptr) || done != 1) continue;
    if (!ReadFile(port, &byte, 1, &done, nullptr) || done != 1 || byte == 'E') continue;
    if (byte == 'C') return 0;
    SetLastError(ERROR_OPEN_FAILED);
    return ERROR_OPEN_FAILED;
  }
  SetLastError(ERROR_TIMEOUT);
  return ERROR_TIMEOUT;
}

DWORD REscapeCommFunction(REMOTE_ARGS) {
  REMOTE_CALL(call);
  HandleAndValue input{};
  if (!PortAndValue(call, &input)) return CRemoteCall::Failure();
  return Result(EscapeCommFunction(input.port, input.value));
}

DWORD RExecuteFirmwareUpdater(REMOTE_ARGS) {
  REMOTE_CALL(call);
  BYTE block[2 * kPathBytes];
  std::u16string program, second;
  if (!call.Input(block, sizeof block) || !PathField(block, &program) || !PathField(block + kPathBytes, &second))
    return CRemoteCall::Failure();
  if (lstrcmpiW(program.c_str(), kUpdaterProgram) != 0 || lstrcmpiW(second.c_str(), kUpdaterLanguageFile) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return ERROR_ACCESS_DENIED;
  }
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(program.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info))
    return CRemoteCall::Failure();
  CloseHandle(info.hThread);
  DWORD exitCode = DWORD(-1);
  // A flasher that hangs must not hold the host for ever.
  if (WaitForSingleObject(info.hProcess, kUpdaterWaitMs) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(info.hProcess, &exitCode))
    exitCode = DWORD(-1);
  CloseHandle(info.hProcess);
  DeleteFileW(program.c_str());
  DeleteFileW(second.c_str());
  // The run's outcome is the flasher's exit code: a staged file that was not
  // there to delete (no language file for English) must not read as an error
  // of a completed run on the desktop.
  SetLastError(ERROR_SUCCESS);
  return exitCode;
}

DWORD RGetCommState(REMOTE_ARGS) {
  REMOTE_CALL(call);
  HANDLE port = nullptr;
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!PortHandle(call, &port) || !GetCommState(port, &dcb)) return CRemoteCall::Failure();
  return Result(call.Reply(&dcb, sizeof dcb));
}

DWORD RGetFlashDiskPath(REMOTE_ARGS) {
  REMOTE_CALL(call);
  WCHAR path[kPathChars] = {};
  lstrcpynW(path, GetJacketFolder(), kPathChars);
  if (!call.Reply(path, kPathBytes)) return CRemoteCall::Failure();
  return path[0] ? 0 : 1;
}

DWORD RGetLanguage(REMOTE_ARGS) {
  REMOTE_CALL(call);
  return DWORD(GetLanguageIndex());
}

DWORD RInitialize(REMOTE_ARGS) {
  REMOTE_CALL(call);
  DeleteDriverKeys();
  RegistryKey disk(HKEY_LOCAL_MACHINE, u"Drivers\\VlmDisk", nullptr, 0, KEY_ALL_ACCESS, nullptr);
  const DWORD format = 1;
  disk.setValue(u"format", &format, sizeof format, REG_DWORD);
  DeleteStartupShortcuts();
  return 0;
}

DWORD RIsPortAvailable(REMOTE_ARGS) {
  REMOTE_CALL(call);
  const ActivePorts ports = FindActivePorts();
  if (ports.multiplexer[0]) {
    RegisterMultiplexerDriver(ports.multiplexer);
  } else {
    DeleteDriverKeys();
  }
  const bool available = ports.multiplexer[0] || ports.card[0];
  if (available)
    DeleteProductValue(kUpgradingFirmware);
  else
    SetProductDword(kUpgradingFirmware, 1);
  DeleteStartupShortcuts();
  return available ? 1 : 0;
}

DWORD RPurgeComm(REMOTE_ARGS) {
  REMOTE_CALL(call);
  HandleAndValue input{};
  if (!PortAndValue(call, &input)) return CRemoteCall::Failure();
  return Result(PurgeComm(input.port, input.value));
}

DWORD RReset(REMOTE_ARGS) {
  REMOTE_CALL(call);
  return Result(ResetJacketPaced());
}

DWORD RSetCommState(REMOTE_ARGS) {
  REMOTE_CALL(call);
  BYTE block[4 + sizeof(DCB)];
  if (!call.Input(block, sizeof block)) return CRemoteCall::Failure();
  DWORD value = 0;
  std::memcpy(&value, block, 4);
  HANDLE port = reinterpret_cast<HANDLE>(uintptr_t(value));
  DWORD status = 0;
  if (value == 0 || !GetCommModemStatus(port, &status)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR_INVALID_HANDLE;
  }
  DCB dcb;
  std::memcpy(&dcb, block + 4, sizeof dcb);
  return Result(SetCommState(port, &dcb));
}

DWORD RStopSoftware(REMOTE_ARGS) {
  REMOTE_CALL(call);
  HWND window = FindWindowW(nullptr, kMainProgramWindow);
  if (!window) return 0;
  PostMessageW(window, WM_CLOSE, 0, 0);
  // Done only when the program let go of its running mutex.
  if (WaitForNamedMutex(kMainProgramMutex, kStopWaitMs)) return 0;
  SetLastError(ERROR_TIMEOUT);
  return ERROR_TIMEOUT;
}

DWORD RSwitchMuxOff(REMOTE_ARGS) {
  REMOTE_CALL(call);
  HANDLE port = nullptr;
  if (!PortHandle(call, &port)) return CRemoteCall::Failure();
  return Result(SwitchMuxToFlashing(port));
}

}  // extern "C"

HDK_EXPORT_TABLE(HDK_EXPORT("RAdjustMemoryPool", RAdjustMemoryPool),
                 HDK_EXPORT("RCheckDriverPresence", RCheckDriverPresence), HDK_EXPORT("RCleanUp", RCleanUp),
                 HDK_EXPORT("RDisableFlashWrite", RDisableFlashWrite),
                 HDK_EXPORT("REnableDisablePinDriver", REnableDisablePinDriver),
                 HDK_EXPORT("REnableFlashWrite", REnableFlashWrite), HDK_EXPORT("REnterFlashMode", REnterFlashMode),
                 HDK_EXPORT("REscapeCommFunction", REscapeCommFunction),
                 HDK_EXPORT("RExecuteFirmwareUpdater", RExecuteFirmwareUpdater),
                 HDK_EXPORT("RGetCommState", RGetCommState), HDK_EXPORT("RGetFlashDiskPath", RGetFlashDiskPath),
                 HDK_EXPORT("RGetLanguage", RGetLanguage), HDK_EXPORT("RInitialize", RInitialize),
                 HDK_EXPORT("RIsPortAvailable", RIsPortAvailable), HDK_EXPORT("RLineAddProvider", RLineAddProvider),
                 HDK_EXPORT("RPurgeComm", RPurgeComm), HDK_EXPORT("RReset", RReset),
                 HDK_EXPORT("RSetCommState", RSetCommState), HDK_EXPORT("RStopSoftware", RStopSoftware),
                 HDK_EXPORT("RSwitchMuxOff", RSwitchMuxOff));
