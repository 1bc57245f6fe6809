#include "PortEntries.h"

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "DriverSettings.h"
#include "MuxControlCodes.h"
#include "MuxDevice.h"
#include "ProcessExitNotice.h"
#include "SecretMask.h"
#include "hdk/LastError.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/kernel.h"

using namespace chanmux;

namespace {

// Last errors of the ports beyond the platform's list.
constexpr DWORD kAccessTaken = 12;               // another open holds access
constexpr DWORD kHdxDeviceRemoved = 0x20000001;  // an HDX transfer while the jacket is away
constexpr DWORD kAnyAccess = GENERIC_READ | GENERIC_WRITE;
// How long the COM port waits for a removed device before failing a call.
constexpr int kRemovalWaits = 10;
constexpr uint32_t kRemovalWaitStepMs = 400;
constexpr uint32_t kCloseCarrierWaitMs = 2000;
constexpr uint32_t kCloseHangUpWaitMs = 3000;
constexpr int kCarrierTests = 6;
// HDX_Open waits for a removed jacket twice this long, probing the slot again
// between the two waits.
constexpr int kOpenWaitSteps = 21;
constexpr uint32_t kOpenWaitStepMs = 500;

constexpr char16_t kMuxKey[] = u"Drivers\\Chanmux";
constexpr char16_t kHdx1Key[] = u"Drivers\\VirtCom";
constexpr char16_t kHdx2Key[] = u"Drivers\\VirtCom2";
constexpr char16_t kComKey[] = u"Drivers\\VirtCom3";

struct PortOpen;

struct PortHead {
  bool dialUp = false;
  HANDLE mpx = INVALID_HANDLE_VALUE;
  uint32_t deviceArrayIndex = 0;
  std::mutex mutex;
  std::vector<PortOpen*> opens;
  PortOpen* accessOwner = nullptr;
};

struct PortOpen {
  PortHead* port = nullptr;
  DWORD access = 0;
  std::atomic<int> users{0};
  std::atomic<bool> invalid{false};
  // What the trace shows of each direction: a secret split across calls
  // is masked as a whole.
  SecretMaskStream readTrace;
  SecretMaskStream writeTrace;
};

struct Registrations {
  HANDLE mpx = nullptr;
  HANDLE hdx1 = nullptr;
  HANDLE hdx2 = nullptr;
  // A failed start undoes its registrations in reverse order; the driver's
  // end takes the ports first, then the multiplexer under them.
  void deregisterReverse() { deregister({&hdx2, &hdx1, &mpx}); }
  void deregisterAtEnd() { deregister({&hdx1, &hdx2, &mpx}); }

 private:
  static void deregister(std::initializer_list<HANDLE*> devices) {
    for (HANDLE* device : devices)
      if (*device) {
        DeregisterDevice(*device);
        *device = nullptr;
      }
  }
};

Registrations g_registrations;
std::atomic<bool> g_unsolicitedRecorded{false};

class Use {
 public:
  explicit Use(PortOpen* open) : open_(open) { ++open_->users; }
  ~Use() { --open_->users; }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;

 private:
  PortOpen* open_;
};

DWORD failCount(DWORD error) {
  SetLastError(error);
  return static_cast<DWORD>(-1);
}

bool deviceRemoved() {
  MuxDevice* device = currentMuxDevice();
  return !device || device->head->deviceRemoved();
}

TraceLog* traceLog() {
  MuxDevice* device = currentMuxDevice();
  return device ? device->traceLog : nullptr;
}

bool control(HANDLE mpx, DWORD code, const void* in, DWORD inSize, void* out = nullptr, DWORD outSize = 0) {
  DWORD returned = 0;
  return DeviceIoControl(mpx, code, const_cast<void*>(in), inSize, out, outSize, &returned, nullptr);
}

// Opens the port's MPX1: handle and gives it the DLCIs of its key.
PortHead* initPort(const std::u16string& keyPath, bool dialUp) {
  auto* port = new PortHead();
  port->dialUp = dialUp;
  PortSettingsError error{};
  const auto settings = readPortSettings(keyPath, &error);
  if (!settings) {
    delete port;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  port->deviceArrayIndex = settings->deviceArrayIndex;
  port->mpx = CreateFileW(u"MPX1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (port->mpx == INVALID_HANDLE_VALUE) {
    delete port;
    return nullptr;
  }
  const uint32_t dlcis[3] = {settings->atDlci, settings->gsmDlci, settings->gprsDlci};
  if (!control(port->mpx, IOCTL_MPX_SET_DLCI, dlcis, sizeof dlcis)) {
    CloseHandle(port->mpx);
    delete port;
    return nullptr;
  }
  if (MuxDevice* device = currentMuxDevice()) {
    if (dialUp) device->head->setDialUpAtDlci(settings->atDlci);
    else if (!g_unsolicitedRecorded.exchange(true)) device->head->setUnsolicitedDlci(settings->atDlci);
  }
  return port;
}

BOOL closePort(PortOpen* open);

// The device manager sends no close after Deinit: the opens still there are
// closed here, each once no call runs on it.
void freePort(PortHead* port) {
  std::vector<PortOpen*> opens;
  {
    std::lock_guard lock(port->mutex);
    opens = port->opens;
  }
  for (PortOpen* open : opens) closePort(open);
  if (port->mpx != INVALID_HANDLE_VALUE) CloseHandle(port->mpx);
  delete port;
}

// The open, linked; `opens` gets the port's count of opens with it.
PortOpen* openPort(PortHead* port, DWORD access, size_t* opens = nullptr) {
  std::lock_guard lock(port->mutex);
  if ((access & kAnyAccess) && port->accessOwner) {
    SetLastError(kAccessTaken);
    return nullptr;
  }
  auto* open = new PortOpen();
  open->port = port;
  open->access = access;
  if (access & kAnyAccess) port->accessOwner = open;
  port->opens.push_back(open);
  if (opens) *opens = port->opens.size();
  return open;
}

// Unlinks and frees the open once no call runs on it any more.
BOOL closePort(PortOpen* open) {
  PortHead* port = open->port;
  {
    std::lock_guard lock(port->mutex);
    auto it = std::find(port->opens.begin(), port->opens.end(), open);
    if (it == port->opens.end()) return hdk::failWith(ERROR_INVALID_HANDLE);
    if (port->accessOwner == open) {
      // Releases a wait on the handle that this open may have running.
      const DWORD noEvents = 0;
      control(port->mpx, IOCTL_SERIAL_SET_WAIT_MASK, &noEvents, sizeof noEvents);
      port->accessOwner = nullptr;
    }
    port->opens.erase(it);
  }
  for (int i = 0; i < 50 && open->users > 0; ++i) Sleep(40);
  if (open->users == 0) delete open;
  return TRUE;
}

void purgeReceive(HANDLE mpx) {
  const DWORD flags = PURGE_RXCLEAR;
  control(mpx, IOCTL_SERIAL_PURGE, &flags, sizeof flags);
}

enum class PortState { Usable, AwaitingChannels, Invalid };

// The dial-up port's check around each call: a device that went away and
// did not come back from a suspend makes the open unusable until reopened,
// as do channels taken down otherwise. A firmware crash only drops the
// connection and puts the port back on its AT channel: until RadioCore has
// the channels open again its calls fail, but the open stays its user's,
// and its waits go on so that its user hears of the drop.
PortState comPortState(PortOpen* open) {
  MuxDevice* device = currentMuxDevice();
  if (device && device->head->deviceRemoved()) {
    if (open->invalid) return PortState::Invalid;
    for (int i = 0; i < kRemovalWaits && device->head->deviceRemoved() && !device->unmated; ++i)
      Sleep(kRemovalWaitStepMs);
    if (device->head->deviceRemoved()) open->invalid = true;
  }
  if (device && !open->invalid && !device->head->channelsEstablished() && device->head->crashRestartPending())
    return PortState::AwaitingChannels;
  if (!device || open->invalid || !device->head->channelsEstablished()) {
    open->invalid = true;
    return PortState::Invalid;
  }
  return PortState::Usable;
}

bool comPortValid(PortOpen* open) { return comPortState(open) == PortState::Usable; }

// What the dial-up port serves while its channels are being restarted.
bool comServedAwaitingChannels(DWORD code) {
  return code == IOCTL_SERIAL_SET_WAIT_MASK || code == IOCTL_SERIAL_WAIT_ON_MASK;
}

bool comControlAllowed(PortOpen* open, DWORD code) {
  const PortState state = comPortState(open);
  return state == PortState::Usable || (state == PortState::AwaitingChannels && comServedAwaitingChannels(code));
}

bool isInDataMode(HANDLE mpx) {
  for (int i = 0; i < kCarrierTests; ++i) {
    DWORD status = 0;
    if (GetCommModemStatus(mpx, &status)) return (status & MS_RLSD_ON) != 0;
    Sleep(500);
  }
  return false;
}

// The dial-up stack closes the port without hanging up: end a data call so
// the next dial finds the modem in command mode. The call's DTR is that of
// the channel carrying it, so DTR drops there while it is still the current
// one (the modem ends a circuit call or the packet context on it, as &D2
// asks); only then does the port go back to its AT channel, where a circuit
// call also gets ATH. DTR is raised again for the port's next user.
void hangUp(HANDLE mpx) {
  MuxDevice* device = currentMuxDevice();
  bool carrier = false;
  if (isInDataMode(mpx)) {
    Sleep(kCloseCarrierWaitMs);
    EscapeCommFunction(mpx, CLRDTR);
    carrier = true;
    for (int i = 0; i < kCarrierTests && carrier; ++i) {
      Sleep(100);
      carrier = isInDataMode(mpx);
    }
    if (carrier && device) device->traceLog->error("COM_Close: Error: clearing DTR did not response with cleared DCD");
  }
  const bool packetCall = device && device->head->gprsActive();
  const uint8_t atChannel = 0;
  control(mpx, IOCTL_COM_CHANNEL_SELECT, &atChannel, 1);
  if (!packetCall) {
    Sleep(kCloseHangUpWaitMs);
    const char16_t ath[] = u"ATH\r";
    uint8_t result = 0;
    control(mpx, IOCTL_COM_EXECUTE_AT, ath, sizeof ath, &result, 1);
  }
  EscapeCommFunction(mpx, SETDTR);
  if (device) device->head->setGprsActive(false);
}

DWORD transfer(PortOpen* open, bool writing, void* buffer, DWORD count) {
  DWORD done = 0;
  const BOOL ok = writing ? WriteFile(open->port->mpx, buffer, count, &done, nullptr)
                          : ReadFile(open->port->mpx, buffer, count, &done, nullptr);
  return ok ? done : failCount(writing ? kAccessTaken : ERROR_GEN_FAILURE);
}

bool waitOrStatusCode(DWORD code) {
  switch (code) {
    case IOCTL_SERIAL_GET_WAIT_MASK:
    case IOCTL_SERIAL_SET_WAIT_MASK:
    case IOCTL_SERIAL_WAIT_ON_MASK:
    case IOCTL_SERIAL_GET_MODEMSTATUS:
    case IOCTL_SERIAL_GET_PROPERTIES:
    case IOCTL_SERIAL_GET_TIMEOUTS: return true;
    default: return false;
  }
}

BOOL passControl(PortOpen* open, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize, PDWORD actualOut) {
  if (!waitOrStatusCode(code) && !(open->access & GENERIC_WRITE)) return hdk::failWith(kAccessTaken);
  DWORD returned = 0;
  const BOOL ok = DeviceIoControl(open->port->mpx, code, in, inSize, out, outSize, &returned, nullptr);
  if (actualOut) *actualOut = returned;
  return ok;
}

bool hdxServedWhileRemoved(DWORD code) {
  switch (code) {
    case IOCTL_SERIAL_SET_WAIT_MASK:
    case IOCTL_SERIAL_WAIT_ON_MASK:
    case IOCTL_COM_CANCEL_CRITICAL_ERROR_QUERY:
    case IOCTL_COM_CRITICAL_ERROR_QUERY:
    case IOCTL_MPX_DEVICES_UNMATED: return true;
    default: return false;
  }
}

PortOpen* openOf(DWORD_PTR context) { return reinterpret_cast<PortOpen*>(context); }

// RadioCore's traffic on the HDX ports, for the trace's data zone: PINs, PUKs
// and passwords never reach the file.
void traceHdxData(PortOpen* open, bool write, const void* buffer, DWORD count, DWORD result) {
  const char* call = write ? "HDX_Write" : "HDX_Read";
  MuxDevice* device = currentMuxDevice();
  if (!device || !device->traceFile || !(device->traceFile->mask() & kTraceHdxData)) return;
  char entry[96];
  std::snprintf(entry, sizeof entry, "+%s(0x%lX,0x%lX,%lu)", call, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(open)),
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(buffer)), static_cast<unsigned long>(count));
  std::vector<uint8_t> data;
  if (result != static_cast<DWORD>(-1) && result > 0)
    data = (write ? open->writeTrace : open->readTrace)
               .mask(std::span<const uint8_t>(static_cast<const uint8_t*>(buffer), result));
  char exit[96];
  std::snprintf(exit, sizeof exit, "-%s, returning %ld", call, static_cast<long>(static_cast<int32_t>(result)));
  device->traceFile->portCall(entry, data, exit);
}

}  // namespace

extern "C" {

DWORD_PTR COM_Init(DWORD_PTR context) {
  setActiveKeyPath(context ? reinterpret_cast<const char16_t*>(context) : u"");
  g_registrations.mpx = RegisterDevice(u"MPX", 1, u"chanmux.dll", reinterpret_cast<DWORD_PTR>(kMuxKey));
  if (!g_registrations.mpx) {
    beepFailure();
    return 0;
  }
  g_registrations.hdx1 = RegisterDevice(u"HDX", 1, u"chanmux.dll", reinterpret_cast<DWORD_PTR>(kHdx1Key));
  if (g_registrations.hdx1)
    g_registrations.hdx2 = RegisterDevice(u"HDX", 2, u"chanmux.dll", reinterpret_cast<DWORD_PTR>(kHdx2Key));
  PortHead* port = g_registrations.hdx2 ? initPort(kComKey, true) : nullptr;
  if (!port) {
    const DWORD error = GetLastError();
    g_registrations.deregisterReverse();
    SetLastError(error);
    return 0;
  }
  // The main program and the installer wait for every port to exist.
  if (MuxDevice* device = currentMuxDevice()) SetEvent(device->initialisationComplete);
  return reinterpret_cast<DWORD_PTR>(port);
}

BOOL COM_Deinit(DWORD_PTR deviceContext) {
  auto* port = reinterpret_cast<PortHead*>(deviceContext);
  if (!port) return hdk::failWith(ERROR_INVALID_HANDLE);
  freePort(port);
  g_registrations.deregisterAtEnd();
  g_unsolicitedRecorded = false;
  return TRUE;
}

DWORD_PTR COM_Open(DWORD_PTR deviceContext, DWORD access, DWORD shareMode) {
  auto* port = reinterpret_cast<PortHead*>(deviceContext);
  TraceLog* trace = traceLog();
  if (trace)
    trace->information("+COM_Open handle x%lX, access x%X, share x%X", static_cast<unsigned long>(deviceContext),
                       static_cast<unsigned>(access), static_cast<unsigned>(shareMode));
  if (deviceRemoved()) {
    if (trace) trace->error("COM_Open x%lX fDeviceRemoved", static_cast<unsigned long>(deviceContext));
    return hdk::failWith(ERROR_GEN_FAILURE);
  }
  if (!port) {
    if (trace) trace->error("Open attempted on uninited device!");
    return hdk::failWith(ERROR_INVALID_HANDLE);
  }
  {
    std::lock_guard lock(port->mutex);
    if ((access & kAnyAccess) && port->accessOwner) {
      if (trace)
        trace->error("Open requested access %x, handle x%lX already has x%X!", static_cast<unsigned>(access),
                     static_cast<unsigned long>(deviceContext), static_cast<unsigned>(port->accessOwner->access));
      return hdk::failWith(kAccessTaken);
    }
  }
  // The PIN gate runs on every open, with or without access.
  if (!control(port->mpx, IOCTL_MPX_PIN_AUTHORIZATION, nullptr, 0)) {
    if (trace) trace->error("Error: PIN number not authorized, COM_Open failed");
    return hdk::failWith(ERROR_ACCESS_DENIED);
  }
  size_t opens = 0;
  PortOpen* open = openPort(port, access, &opens);
  if (!open) return 0;
  // A dial split over writes by the port's last user must not complete with
  // this user's first octets.
  if (MuxDevice* device = currentMuxDevice(); device && device->writePath) device->writePath->resetGprsMatch();
  if (deviceRemoved()) {
    if (trace) trace->error("COM_Open x%lX fDeviceRemoved", static_cast<unsigned long>(deviceContext));
    closePort(open);
    return hdk::failWith(ERROR_GEN_FAILURE);
  }
  if (trace)
    trace->information("-COM_Open handle x%lX, x%lX, Ref x%X", static_cast<unsigned long>(deviceContext),
                       static_cast<unsigned long>(reinterpret_cast<uintptr_t>(open)),
                       static_cast<unsigned>(opens));
  return reinterpret_cast<DWORD_PTR>(open);
}

BOOL COM_Close(DWORD_PTR openContext) {
  PortOpen* open = openOf(openContext);
  if (!open) return hdk::failWith(ERROR_INVALID_HANDLE);
  PortHead* port = open->port;
  purgeReceive(port->mpx);
  bool owner;
  {
    std::lock_guard lock(port->mutex);
    owner = port->accessOwner == open;
  }
  if (owner) hangUp(port->mpx);
  return closePort(open);
}

DWORD COM_Read(DWORD_PTR openContext, LPVOID buffer, DWORD count) {
  PortOpen* open = openOf(openContext);
  if (!open) return failCount(ERROR_INVALID_HANDLE);
  if (!(open->access & GENERIC_READ)) return failCount(kAccessTaken);
  Use use(open);
  MuxDevice* device = currentMuxDevice();
  const bool checked = !device || !device->head->flashing();
  if (checked && !comPortValid(open)) return failCount(ERROR_GEN_FAILURE);
  const DWORD n = transfer(open, false, buffer, count);
  if (checked && !comPortValid(open)) return failCount(ERROR_GEN_FAILURE);
  return n;
}

DWORD COM_Write(DWORD_PTR openContext, LPCVOID buffer, DWORD count) {
  PortOpen* open = openOf(openContext);
  if (!open) return failCount(ERROR_INVALID_HANDLE);
  if (!(open->access & GENERIC_WRITE)) return failCount(kAccessTaken);
  Use use(open);
  MuxDevice* device = currentMuxDevice();
  const bool checked = !device || !device->head->flashing();
  if (checked && !comPortValid(open)) return failCount(ERROR_GEN_FAILURE);
  const DWORD n = transfer(open, true, const_cast<void*>(buffer), count);
  if (checked && !comPortValid(open)) return failCount(ERROR_GEN_FAILURE);
  return n;
}

DWORD COM_Seek(DWORD_PTR, LONG, DWORD) { return static_cast<DWORD>(-1); }
void COM_PowerUp(DWORD_PTR) {}
// Before the handheld suspends: the multiplexer stops using the line until
// re-synchronisation after the resume, and RadioCore's unsolicited port hears
// EV_EVENT2. Nothing is traced meanwhile.
void COM_PowerDown(DWORD_PTR) {
  MuxDevice* device = currentMuxDevice();
  if (!device || !device->head) return;
  const uint32_t mask = device->traceFile ? device->traceFile->mask() : 0;
  if (device->traceFile) device->traceFile->setMask(0);
  device->head->setDeviceRemoved(true);
  device->head->setPowerDownSeen(true);
  if (device->parent) {
    const uint32_t none = 0;
    const uint32_t all = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;
    device->parent->line().control(IOCTL_SERIAL_SET_WAIT_MASK, &none, sizeof none);
    device->parent->line().control(IOCTL_SERIAL_PURGE, &all, sizeof all);
  }
  for (const auto& handle : device->head->handles())
    if (handle->currentDlci() == device->head->unsolicitedDlci()) {
      handle->addEvents(EV_EVENT2);
      handle->commSignal().set();
    }
  if (device->traceFile) device->traceFile->setMask(mask);
}

BOOL COM_IOControl(DWORD_PTR openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                   PDWORD actualOut) {
  PortOpen* open = openOf(openContext);
  if (!open) return hdk::failWith(ERROR_INVALID_HANDLE);
  Use use(open);
  if (isProcessExitNotice(code, in, inSize)) {
    // Its close follows.
    if (MuxDevice* device = currentMuxDevice()) device->traceLog->information("Process is exiting.");
    return TRUE;
  }
  MuxDevice* device = currentMuxDevice();
  const bool checked = !device || !device->head->flashing();
  if (checked && !comControlAllowed(open, code)) return hdk::failWith(ERROR_GEN_FAILURE);
  if (deviceRemoved()) {
    if (code == IOCTL_SERIAL_WAIT_ON_MASK) {
      if (!out || outSize < sizeof(DWORD)) return hdk::failWith(ERROR_INVALID_PARAMETER);
      std::memset(out, 0, sizeof(DWORD));
      if (actualOut) *actualOut = sizeof(DWORD);
      return TRUE;
    }
    if (code != IOCTL_SERIAL_SET_WAIT_MASK) return hdk::failWith(ERROR_GEN_FAILURE);
  }
  if (!passControl(open, code, in, inSize, out, outSize, actualOut)) return FALSE;
  if (checked && !comControlAllowed(open, code)) return hdk::failWith(ERROR_GEN_FAILURE);
  return TRUE;
}

DWORD_PTR HDX_Init(DWORD_PTR context) {
  if (!context) return hdk::failWith(ERROR_INVALID_PARAMETER);
  PortHead* port = initPort(reinterpret_cast<const char16_t*>(context), false);
  return reinterpret_cast<DWORD_PTR>(port);
}

BOOL HDX_Deinit(DWORD_PTR deviceContext) {
  auto* port = reinterpret_cast<PortHead*>(deviceContext);
  if (!port) return hdk::failWith(ERROR_INVALID_HANDLE);
  freePort(port);
  return TRUE;
}

DWORD_PTR HDX_Open(DWORD_PTR deviceContext, DWORD access, DWORD shareMode) {
  auto* port = reinterpret_cast<PortHead*>(deviceContext);
  TraceLog* trace = traceLog();
  if (trace)
    trace->information("+HDX_Open handle x%lX, access x%X, share x%X", static_cast<unsigned long>(deviceContext),
                       static_cast<unsigned>(access), static_cast<unsigned>(shareMode));
  if (MuxDevice* device = currentMuxDevice()) device->unmated = false;
  // RadioCore reopens its ports while the jacket is away (a removal, a
  // suspend): wait for it, and probe the slot again once before giving up.
  for (int wait = 1; deviceRemoved(); ++wait) {
    for (int step = 0; step < kOpenWaitSteps && deviceRemoved(); ++step) Sleep(kOpenWaitStepMs);
    if (!deviceRemoved()) break;
    if (wait == 2) {
      if (trace) trace->error("HDX_Open x%lX fDeviceRemoved time out.", static_cast<unsigned long>(deviceContext));
      return hdk::failWith(kAccessTaken);
    }
    if (MuxDevice* device = currentMuxDevice(); device && device->card) device->card->reinit();
  }
  if (!port) {
    if (trace) trace->error("Open attempted on uninited device!");
    return hdk::failWith(ERROR_INVALID_HANDLE);
  }
  size_t opens = 0;
  PortOpen* open = openPort(port, access, &opens);
  if (!open) {
    if (trace)
      trace->error("Open requested access %x, handle x%lX already has access!", static_cast<unsigned>(access),
                   static_cast<unsigned long>(deviceContext));
    return 0;
  }
  if (trace)
    trace->information("-HDX_Open handle x%lX, x%lX, Ref x%X", static_cast<unsigned long>(deviceContext),
                       static_cast<unsigned long>(reinterpret_cast<uintptr_t>(open)),
                       static_cast<unsigned>(opens));
  return reinterpret_cast<DWORD_PTR>(open);
}

BOOL HDX_Close(DWORD_PTR openContext) {
  PortOpen* open = openOf(openContext);
  if (!open) return hdk::failWith(ERROR_INVALID_HANDLE);
  purgeReceive(open->port->mpx);
  return closePort(open);
}

DWORD HDX_Read(DWORD_PTR openContext, LPVOID buffer, DWORD count) {
  PortOpen* open = openOf(openContext);
  if (deviceRemoved()) {
    SetLastError(kHdxDeviceRemoved);
    return 0;
  }
  if (!open) return failCount(ERROR_INVALID_HANDLE);
  if (!(open->access & GENERIC_READ)) return failCount(kAccessTaken);
  Use use(open);
  const DWORD n = transfer(open, false, buffer, count);
  traceHdxData(open, false, buffer, count, n);
  return n;
}

DWORD HDX_Write(DWORD_PTR openContext, LPCVOID buffer, DWORD count) {
  PortOpen* open = openOf(openContext);
  if (deviceRemoved()) {
    SetLastError(kHdxDeviceRemoved);
    return 0;
  }
  if (!open) return failCount(ERROR_INVALID_HANDLE);
  if (!(open->access & GENERIC_WRITE)) return failCount(kAccessTaken);
  Use use(open);
  const DWORD n = transfer(open, true, const_cast<void*>(buffer), count);
  traceHdxData(open, true, buffer, n == static_cast<DWORD>(-1) ? 0 : n, n);
  return n;
}

DWORD HDX_Seek(DWORD_PTR, LONG, DWORD) { return static_cast<DWORD>(-1); }
void HDX_PowerUp(DWORD_PTR) {}
void HDX_PowerDown(DWORD_PTR) {}

BOOL HDX_IOControl(DWORD_PTR openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                   PDWORD actualOut) {
  PortOpen* open = openOf(openContext);
  if (!open) return hdk::failWith(ERROR_INVALID_HANDLE);
  if (isProcessExitNotice(code, in, inSize)) return TRUE;
  if (deviceRemoved() && !hdxServedWhileRemoved(code)) return hdk::failWith(ERROR_INVALID_HANDLE);
  Use use(open);
  if (!passControl(open, code, in, inSize, out, outSize, actualOut)) {
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  return TRUE;
}

}  // extern "C"
