#include "MpxEntries.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "DriverSettings.h"
#include "ModemProbe.h"
#include "MuxControlCodes.h"
#include "MuxDevice.h"
#include "ForeignCard.h"
#include "hdk/LastError.h"
#include "win32/errors.h"
#include "win32/kernel.h"
#include "win32/sound.h"

using namespace chanmux;

namespace {

constexpr size_t kProbeRead = 64;
// The longest a closing handle waits for calls still running on it.
constexpr int kCloseWaits = 20;
constexpr uint32_t kCloseWaitStepMs = 100;

// A named platform event as the traffic counters' notification.
class NamedSignal final : public MuxSignal {
 public:
  explicit NamedSignal(HANDLE event) : event_(event) {}
  ~NamedSignal() override { CloseHandle(event_); }
  void set() override { SetEvent(event_); }
  void reset() override { ResetEvent(event_); }
  bool wait(uint32_t timeoutMs) override { return WaitForSingleObject(event_, timeoutMs) == WAIT_OBJECT_0; }

 private:
  HANDLE event_;
};

// Counts a call on an open so that MPX_Close does not free it underneath.
class OpenUse {
 public:
  explicit OpenUse(MuxOpen* open) : open_(open) { ++open_->users; }
  ~OpenUse() { --open_->users; }
  OpenUse(const OpenUse&) = delete;
  OpenUse& operator=(const OpenUse&) = delete;

 private:
  MuxOpen* open_;
};

std::atomic<MuxDevice*> g_device{nullptr};
std::mutex g_activeKeyMutex;
std::u16string g_activeKeyPath;

MuxOpen* openOf(DWORD_PTR context) { return reinterpret_cast<MuxOpen*>(context); }

// Outside the multiplexer, or while the modem is away, the line is not the
// read thread's: it looks again after this long.
constexpr uint32_t kReadIdleMs = 100;
constexpr uint32_t kReadThreadMask = EV_RXCHAR | EV_EVENT1 | EV_EVENT2;

// Sets the parent port's wait mask unless the device is stopping; under the
// same lock as the stop's clearing, so a wait begun after the stop ends at once.
// The mask is set only when it is not already: setting it aborts the calls in
// progress on the port's one open, a write of the multiplexer's among them.
bool armReadWait(MuxDevice& device) {
  std::lock_guard lock(device.readWaitMutex);
  if (!device.running) return false;
  ParentPortLine& line = device.parent->line();
  DWORD mask = 0;
  if (line.control(IOCTL_SERIAL_GET_WAIT_MASK, nullptr, 0, &mask, sizeof mask) && mask == kReadThreadMask) return true;
  return line.control(IOCTL_SERIAL_SET_WAIT_MASK, &kReadThreadMask, sizeof kReadThreadMask);
}

// Waits on the parent port for received octets and takes them as they come:
// the frame reader is handed what has arrived, however it was split.
void readThread(MuxDevice* device) {
  MPXHead& head = *device->head;
  while (device->running) {
    if (!head.multiplexerMode() || head.deviceRemoved()) {
      device->environment.sleep(kReadIdleMs);
      continue;
    }
    // The mask goes on before the line is drained: octets that arrive after
    // the last read raise an event, so none waits for the next burst.
    if (!armReadWait(*device)) continue;
    if (!head.HDLCRead()) {
      device->environment.sleep(kReadIdleMs);
      continue;
    }
    DWORD events = 0;
    uint32_t returned = 0;
    if (!device->parent->line().control(IOCTL_SERIAL_WAIT_ON_MASK, nullptr, 0, &events, sizeof events, &returned))
      device->environment.sleep(kReadIdleMs);
  }
}

// Ends the read thread's wait on the parent port for good.
void stopReadWait(MuxDevice& device) {
  std::lock_guard lock(device.readWaitMutex);
  device.running = false;
  {
    // Waits on the handles' masks end too.
    std::lock_guard opens(device.opensMutex);
    for (MuxOpen* open : device.opens) open->handle->commSignal().set();
  }
  // A port that never opened (the card went before the start) has no wait.
  if (!device.parent || !device.line) return;
  const uint32_t none = 0;
  device.parent->line().control(IOCTL_SERIAL_SET_WAIT_MASK, &none, sizeof none);
}

// Is the modem already framing (the driver was restarted under a running
// multiplexer) or in command mode? Flags alone do not tell: a modem in command
// mode echoes them. So "AT\r" always follows, which a framing modem ignores
// as noise between frames and a command-mode modem answers. A code the
// caller can query tells a modem that answers neither.
bool probeModem(MuxDevice& device) {
  MPXHead& head = *device.head;
  uint8_t answer[kProbeRead];
  if (!head.HDLCSendFlags()) {
    device.traceLog->error("MPX_Init: Error - Failed to send flags to firmware.");
    return false;
  }
  int n = device.line->read(answer);
  if (n < 0) device.traceLog->error("MPX_Init: read bytes failed (0x%X)", GetLastError());
  bool flagsSeen = false;
  for (int i = 0; i < n; ++i) flagsSeen = flagsSeen || answer[i] == kFlag;
  static constexpr uint8_t kAt[] = {'A', 'T', '\r'};
  if (device.line->write(kAt) != static_cast<int>(sizeof kAt)) {
    device.traceLog->error("MPX_Init: Error - Failed to write \"AT\" to firmware!!!!!");
    return flagsSeen;
  }
  n = readProbeAnswer(*device.line, answer, isWholeAtAnswer);
  if (n < 0) device.traceLog->error("MPX_Init: read bytes failed (0x%X)", GetLastError());
  const auto probe = n > 0 ? classifyProbeAnswer(std::span<const uint8_t>(answer, static_cast<size_t>(n)))
                           : ProbeAnswer::Silent;
  switch (probe) {
    case ProbeAnswer::CommandMode: return false;
    case ProbeAnswer::Multiplexer: device.traceLog->information("MPX_Init: GotFlag?!"); return true;
    case ProbeAnswer::Silent:
      if (flagsSeen) return true;
      device.traceLog->error("MPX_Init: device is not responding(5)!!");
      head.criticalErrors().post(CriticalErrorCode::NotResponding);
      return false;
    case ProbeAnswer::Unrecognised:
      if (flagsSeen) return true;
      break;
  }
  device.traceLog->error("MPX_Init: device did not respond OK to AT!!");
  head.criticalErrors().post(CriticalErrorCode::StartupNoOk);
  return false;
}

// Releases every call still waiting on the open and frees it once none runs
// on it; a call that stays inside keeps the record (leaked rather than freed
// under the caller).
void releaseOpen(MuxDevice& device, MuxOpen* open) {
  open->closing = true;
  open->maskChanged = true;
  open->waitMask = 0;
  open->handle->commSignal().set();
  open->handle->readSignal().set();
  for (int i = 0; i < kCloseWaits && open->users > 0; ++i) device.environment.sleep(kCloseWaitStepMs);
  if (open->users > 0) {
    device.traceLog->error("MPX_Close: Error - handle still in use, not freed");
    return;
  }
  delete open;
}

// The device manager sends no close after Deinit: every handle still open
// is closed here.
void closeEveryOpen(MuxDevice& device) {
  std::vector<MuxOpen*> opens;
  {
    std::lock_guard lock(device.opensMutex);
    opens.swap(device.opens);
  }
  for (MuxOpen* open : opens) {
    device.traceLog->information("MPX_Deinit: Closing Handle 0x%X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(open)));
    if (device.head) device.head->closeHandle(open->handle);
    releaseOpen(device, open);
  }
}

// The time-outs that have a read wait for a first octet up to the total
// constant and return what has come at once: a reader that asks for them is
// handed an answer as it arrives instead of polling for it.
bool waitsForFirstOctet(const COMMTIMEOUTS& timeouts) {
  return timeouts.ReadIntervalTimeout == MAXDWORD && timeouts.ReadTotalTimeoutMultiplier == MAXDWORD &&
         timeouts.ReadTotalTimeoutConstant > 0 && timeouts.ReadTotalTimeoutConstant != MAXDWORD;
}

void waitForReceived(MuxDevice& device, MuxOpen& open, uint32_t ms) {
  const uint32_t start = device.environment.tickCount();
  for (;;) {
    if (open.closing || !device.running || device.head->deviceRemoved()) return;
    const uint32_t elapsed = device.environment.tickCount() - start;
    if (elapsed >= ms) return;
    // The read signal stays set while the ring holds data; a close sets it too.
    if (open.handle->readSignal().wait(std::min(ms - elapsed, kCloseWaitStepMs))) return;
  }
}

void stopDevice(MuxDevice* device) {
  MuxDevice* expected = device;
  g_device.compare_exchange_strong(expected, nullptr);
  stopReadWait(*device);
  if (device->head) {
    device->head->setExiting();
    // A caller blocked in the critical-error query must leave before the head goes.
    device->head->criticalErrors().cancel();
  }
  if (device->parent) device->parent->stopMonitor();
  if (device->threads) device->threads->stop();
  if (device->reader.joinable()) device->reader.join();
  closeEveryOpen(*device);
  // The port goes before the card client it runs on.
  device->parent.reset();
  device->card.reset();
  for (HANDLE event : {device->pinOpen, device->pinSuccess, device->pinFailure, device->initialisationComplete})
    if (event) {
      SetEvent(event);
      CloseHandle(event);
    }
  delete device;
}

// The card went: every wait on MPX1: ends with no event, except the
// unsolicited channel's, which goes on until the device is back.
void removalNotice(MuxDevice& device) {
  std::lock_guard lock(device.opensMutex);
  for (MuxOpen* open : device.opens) {
    open->handle->takeEvents();
    if (open->handle->currentDlci() != device.head->unsolicitedDlci()) open->maskChanged = true;
    open->handle->commSignal().set();
  }
}

void deviceBack(MuxDevice& device) {
  std::lock_guard lock(device.opensMutex);
  for (MuxOpen* open : device.opens)
    if (open->waitMask & EV_EVENT1) {
      open->handle->addEvents(EV_EVENT1);
      open->handle->commSignal().set();
    }
}

// The jacket's card through Card Services, its UART and the parent port on
// it, opened for reading and writing. A failure leaves the driver as it is
// for the next start: it may well be passing (the card not yet seated).
bool startParentPort(MuxDevice& device) {
  TraceLog& trace = *device.traceLog;
  trace.information("MPX_Init: starting parent port");
  const auto settings = readParentPortSettings(activeKeyPath());
  if (!settings) {
    trace.error("MPX_Init: Error - COM_Init of mserial.dll failed.");
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  auto services = CardServices::bind();
  if (!services) {
    trace.error("MPX_Init: Error - COM_Init of mserial.dll failed.");
    SetLastError(ERROR_NOT_READY);
    return false;
  }
  device.card = std::make_unique<PcCardClient>(*services, device.environment, trace, readDeviceId().value_or(u""));
  MuxDevice* self = &device;
  ParentPort::Hooks hooks{
      [self]() { return self->card->readAttribute(0); },
      [self] {
        if (self->head) removalNotice(*self);
      },
      [self] {
        if (self->head) deviceBack(*self);
      }};
  device.parent = std::make_unique<ParentPort>(*device.card, device.environment, trace,
                                               HWHead::Settings{.noScratchPad = settings->noScratchPad},
                                               std::move(hooks));
  device.card->setEvents(PcCardClient::Events{
      [self](bool stillDetected) { self->parent->cardRemoved(stillDetected); },
      [self] { self->parent->cardInserted(); },
      [self] { disableForForeignCard(*self->traceLog, *self->texts); }});
  if (!device.parent->init()) {
    trace.error("MPX_Init: Error - COM_Init of mserial.dll failed.");
    SetLastError(ERROR_NOT_READY);
    return false;
  }
  if (!device.parent->line().open()) {
    trace.error("MPX_Init: Error - Failed to open the parent port error: %d", static_cast<int>(GetLastError()));
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  device.line = &device.parent->line();
  return true;
}

HANDLE namedEvent(const char16_t* name) { return CreateEventW(nullptr, FALSE, FALSE, name); }

DCB defaultDcb() {
  DCB dcb{};
  dcb.DCBlength = sizeof(DCB);
  dcb.BaudRate = 115200;
  dcb.fBinary = 1;
  dcb.ByteSize = 8;
  return dcb;
}

}  // namespace

MuxDevice* chanmux::currentMuxDevice() { return g_device; }

void chanmux::beepFailure() { MessageBeep(MB_ICONEXCLAMATION); }

void chanmux::setActiveKeyPath(const std::u16string& path) {
  std::lock_guard lock(g_activeKeyMutex);
  g_activeKeyPath = path;
}

std::u16string chanmux::activeKeyPath() {
  std::lock_guard lock(g_activeKeyMutex);
  return g_activeKeyPath;
}

extern "C" {

DWORD_PTR MPX_Init(DWORD_PTR) {
  auto* device = new MuxDevice();
  device->texts = std::make_unique<DriverTexts>();
  device->dcb = defaultDcb();
  device->timeouts = COMMTIMEOUTS{250, 10, 100, 0, 0};
  if (const uint32_t mask = readTraceMask()) {
    device->traceOutput = std::make_unique<TraceFileOutput>();
    if (!device->traceOutput->isOpen()) {
      // Whoever asked for the trace hears that there is none.
      beepFailure();
      stopDevice(device);
      return 0;
    }
    device->traceFile = std::make_unique<TraceFile>(
        *device->traceOutput, mask, TraceFile::Clock{[] { return GetTickCount(); }, [] { return GetCurrentThreadId(); }},
        GetTickCount());
    SYSTEMTIME now{};
    GetLocalTime(&now);
    device->traceFile->writeHeader(now);
    device->traceLog = device->traceFile.get();
  }
  if (!startParentPort(*device)) {
    stopDevice(device);
    return 0;
  }
  device->head = std::make_unique<MPXHead>(*device->line, device->environment, *device->traceLog);
  device->pinOpen = namedEvent(u"EV_COM_PORT_OPEN");
  device->pinSuccess = namedEvent(u"EV_AUTH_SUCCESS");
  device->pinFailure = namedEvent(u"EV_AUTH_FAILURE");
  device->initialisationComplete = CreateEventW(nullptr, TRUE, FALSE, u"hdkMuxDriverInitialisationComplete");
  static const char16_t* const kCounterEvents[] = {u"EV_GSM_TXCOUNT_UPDATE", u"EV_GSM_RXCOUNT_UPDATE",
                                                   u"EV_GPRS_TXCOUNT_UPDATE", u"EV_GPRS_RXCOUNT_UPDATE"};
  bool eventsMade = device->head->valid() && device->pinOpen && device->pinSuccess && device->pinFailure &&
                    device->initialisationComplete;
  for (size_t i = 0; i < 4 && eventsMade; ++i) {
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, kCounterEvents[i]);
    if (!event) eventsMade = false;
    else device->counterSignals[i] = std::make_unique<NamedSignal>(event);
  }
  if (!eventsMade) {
    device->traceLog->error("MPX_Init: Error - Failed to create an event");
    stopDevice(device);
    return 0;
  }
  device->head->counters().setNotification(TrafficCounters::GsmSent, device->counterSignals[0].get());
  device->head->counters().setNotification(TrafficCounters::GsmReceived, device->counterSignals[1].get());
  device->head->counters().setNotification(TrafficCounters::GprsSent, device->counterSignals[2].get());
  device->head->counters().setNotification(TrafficCounters::GprsReceived, device->counterSignals[3].get());
  device->writePath =
      std::make_unique<WritePath>(*device->head, device->environment, device->directory, *device->traceLog);

  device->head->setChannelsEstablished(false);
  const bool framing = probeModem(*device);
  device->head->setMultiplexerMode(framing);
  device->traceLog->information(framing ? "MPX_Init: Already in MUX mode." : "MPX_Init: Not in MUX mode.");

  device->threads = std::make_unique<MultiplexerThreads>(*device->head);
  device->running = true;
  if (!device->threads->start()) {
    device->traceLog->error("MPX_Init: Error - Failed to create control thread");
    stopDevice(device);
    return 0;
  }
  device->reader = std::thread(readThread, device);
  if (device->parent) device->parent->startMonitor(*device->head);
  g_device = device;
  device->traceLog->information("-MPX_Init: GSM 07.10 v7.1.0 TE-MS Multiplexor initialized");
  return reinterpret_cast<DWORD_PTR>(device);
}

BOOL MPX_Deinit(DWORD_PTR deviceContext) {
  auto* device = reinterpret_cast<MuxDevice*>(deviceContext);
  if (!device) return hdk::failWith(ERROR_INVALID_HANDLE);
  stopDevice(device);
  return TRUE;
}

DWORD_PTR MPX_Open(DWORD_PTR deviceContext, DWORD, DWORD) {
  auto* device = reinterpret_cast<MuxDevice*>(deviceContext);
  if (!device) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  auto handle = device->head->openHandle();
  if (!handle) {
    device->traceLog->error("MPX_Open: Error - Failed to allocate DLCI");
    SetLastError(ERROR_OPEN_FAILED);
    return 0;
  }
  auto* open = new MuxOpen();
  open->device = device;
  open->handle = std::move(handle);
  open->dcb = device->dcb;
  open->timeouts = device->timeouts;
  open->timeouts.WriteTotalTimeoutMultiplier = 10;
  open->timeouts.WriteTotalTimeoutConstant = 100;
  {
    std::lock_guard lock(device->opensMutex);
    device->opens.push_back(open);
  }
  return reinterpret_cast<DWORD_PTR>(open);
}

BOOL MPX_Close(DWORD_PTR openContext) {
  MuxOpen* open = openOf(openContext);
  if (!open) return hdk::failWith(ERROR_INVALID_HANDLE);
  MuxDevice* device = open->device;
  if (!device->head->closeHandle(open->handle)) {
    device->traceLog->error("MPX_Close: Error - Close of non-open MPX port");
    return hdk::failWith(ERROR_INVALID_HANDLE);
  }
  {
    std::lock_guard lock(device->opensMutex);
    std::erase(device->opens, open);
  }
  releaseOpen(*device, open);
  return TRUE;
}

DWORD MPX_Read(DWORD_PTR openContext, LPVOID buffer, DWORD count) {
  MuxOpen* open = openOf(openContext);
  if (!open || open->closing || open->device->head->deviceRemoved()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  OpenUse use(open);
  MuxDevice& device = *open->device;
  auto* out = static_cast<uint8_t*>(buffer);
  if (device.head->multiplexerMode()) {
    const std::span<uint8_t> into(out, count);
    size_t n = device.head->read(*open->handle, into);
    if (n == 0 && count > 0 && waitsForFirstOctet(open->timeouts)) {
      waitForReceived(device, *open, open->timeouts.ReadTotalTimeoutConstant);
      n = device.head->read(*open->handle, into);
    }
    return static_cast<DWORD>(n);
  }
  const int n = device.line->read(std::span<uint8_t>(out, count));
  if (n < 0) device.traceLog->error("MPX_Read: COM read failed");
  return static_cast<DWORD>(n);
}

DWORD MPX_Write(DWORD_PTR openContext, LPCVOID buffer, DWORD count) {
  MuxOpen* open = openOf(openContext);
  if (!open || open->closing || open->device->head->deviceRemoved()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  OpenUse use(open);
  const int n =
      open->device->writePath->write(*open->handle, std::span<const uint8_t>(static_cast<const uint8_t*>(buffer), count));
  return static_cast<DWORD>(n);
}

DWORD MPX_Seek(DWORD_PTR, LONG, DWORD) { return static_cast<DWORD>(-1); }
void MPX_PowerUp(DWORD_PTR) {}
void MPX_PowerDown(DWORD_PTR) {}

}  // extern "C"
