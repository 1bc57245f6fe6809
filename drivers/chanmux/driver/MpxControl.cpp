// MPX_IOControl: the serial control codes on a multiplexer handle and the
// private codes. Every buffer is checked against its stated length before it
// is read or written.
#include <cstring>
#include <string>

#include "MpxEntries.h"
#include "MuxControlCodes.h"
#include "MuxDevice.h"
#include "hdk/LastError.h"
#include "win32/errors.h"
#include "win32/kernel.h"

using namespace chanmux;

namespace {

constexpr uint32_t kPinGateWaitMs = 10000;
constexpr uint32_t kExecuteAtWaitMs = 5000;
// Every cause that ends a wait on a handle's mask sets its wake signal; the
// wait looks again after this long all the same, as a second waiter on the
// same handle may have taken the wake-up.
constexpr uint32_t kMaskWaitBackstopMs = 1000;
// The longest AT command line the executor takes from a caller.
constexpr size_t kMaxAtCommand = 512;

struct Call {
  MuxOpen& open;
  MuxDevice& device;
  MPXHead& head;
  PBYTE in;
  DWORD inSize;
  PBYTE out;
  DWORD outSize;
  PDWORD actualOut;
};

BOOL putDwords(Call& call, std::initializer_list<uint32_t> values) {
  const DWORD size = static_cast<DWORD>(values.size() * sizeof(uint32_t));
  if (!call.out || call.outSize < size) return hdk::failWith(ERROR_INVALID_PARAMETER);
  size_t at = 0;
  for (uint32_t value : values) {
    std::memcpy(call.out + at, &value, sizeof value);
    at += sizeof value;
  }
  if (call.actualOut) *call.actualOut = size;
  return TRUE;
}

template <typename T>
BOOL putStruct(Call& call, const T& value) {
  if (!call.out || call.outSize < sizeof(T)) return hdk::failWith(ERROR_INVALID_PARAMETER);
  std::memcpy(call.out, &value, sizeof(T));
  if (call.actualOut) *call.actualOut = sizeof(T);
  return TRUE;
}

template <typename T>
bool takeStruct(Call& call, T& value) {
  if (!call.in || call.inSize < sizeof(T)) return false;
  std::memcpy(&value, call.in, sizeof(T));
  return true;
}

BOOL setSignal(Call& call, uint8_t bit, bool on) {
  MPXOpenHead& handle = *call.open.handle;
  const uint8_t signals = handle.signalsSent();
  handle.setSignalsSent(on ? (signals | bit) : (signals & ~bit));
  return call.head.SendModemStatusCommand(handle) ? TRUE : hdk::failWith(ERROR_GEN_FAILURE);
}

uint32_t modemStatus(uint8_t v24) {
  uint32_t status = 0;
  if (v24 & kV24Rtr) status |= MS_CTS_ON;
  if (v24 & kV24Rtc) status |= MS_DSR_ON;
  if (v24 & kV24Ic) status |= MS_RING_ON;
  if (v24 & kV24Dv) status |= MS_RLSD_ON;
  return status;
}

// Waits for what the handle's mask asks for: data, a comm event, a close, a
// changed mask or the driver's end all set the handle's wake signal.
BOOL waitOnMask(Call& call) {
  MuxOpen& open = call.open;
  MPXOpenHead& handle = *open.handle;
  const uint32_t mask = open.waitMask;
  if (mask == 0) {
    handle.commSignal().reset();
    return hdk::failWith(ERROR_INVALID_PARAMETER);
  }
  if (!call.out || call.outSize < sizeof(DWORD)) return hdk::failWith(ERROR_INVALID_PARAMETER);
  open.maskChanged = false;
  uint32_t events = 0;
  while (events == 0) {
    if (open.maskChanged || open.closing || !call.device.running) break;
    if ((mask & EV_RXCHAR) && handle.buffered() > 0) events |= EV_RXCHAR;
    if (handle.commSignal().wait(0)) {
      handle.commSignal().reset();
      events |= handle.takeEvents() & mask;
    }
    if (events == 0) handle.wakeSignal().wait(kMaskWaitBackstopMs);
  }
  std::memcpy(call.out, &events, sizeof events);
  if (call.actualOut) *call.actualOut = sizeof(DWORD);
  return TRUE;
}

BOOL serialCode(Call& call, DWORD code) {
  MuxOpen& open = call.open;
  MPXOpenHead& handle = *open.handle;
  switch (code) {
    case IOCTL_SERIAL_SET_WAIT_MASK: {
      DWORD mask = 0;
      if (!takeStruct(call, mask)) return hdk::failWith(ERROR_INVALID_PARAMETER);
      open.waitMask = mask;
      open.maskChanged = true;
      handle.commSignal().set();
      return TRUE;
    }
    case IOCTL_SERIAL_GET_WAIT_MASK: return putDwords(call, {open.waitMask.load()});
    case IOCTL_SERIAL_WAIT_ON_MASK: return waitOnMask(call);
    case IOCTL_SERIAL_PURGE: {
      DWORD flags = 0;
      if (!takeStruct(call, flags)) return hdk::failWith(ERROR_INVALID_PARAMETER);
      if (flags & PURGE_RXCLEAR) {
        call.head.purgeReceive(handle);
        handle.takeEvents();
      }
      return TRUE;
    }
    case IOCTL_SERIAL_GET_TIMEOUTS: return putStruct(call, open.timeouts);
    case IOCTL_SERIAL_SET_TIMEOUTS: return takeStruct(call, open.timeouts) ? TRUE : hdk::failWith(ERROR_INVALID_PARAMETER);
    case IOCTL_SERIAL_GET_DCB: return putStruct(call, open.dcb);
    case IOCTL_SERIAL_SET_DCB:
      // While the firmware tools own the line its rate is theirs to set: the
      // boot loader listens at rates of its own.
      if (!call.head.channelsEstablished() && call.head.flashing()) {
        if (!takeStruct(call, open.dcb)) return hdk::failWith(ERROR_INVALID_PARAMETER);
        break;
      }
      if (!call.head.channelsEstablished()) return TRUE;
      return takeStruct(call, open.dcb) ? TRUE : hdk::failWith(ERROR_INVALID_PARAMETER);
    default: break;
  }
  if (!call.head.channelsEstablished()) {
    // Without the multiplexer's channels the handle speaks for the line itself.
    if (!call.device.parent) return hdk::failWith(ERROR_NOT_SUPPORTED);
    uint32_t returned = 0;
    if (!call.device.parent->line().control(code, call.in, call.inSize, call.out, call.outSize, &returned))
      return FALSE;
    if (call.actualOut) *call.actualOut = returned;
    return TRUE;
  }
  switch (code) {
    case IOCTL_SERIAL_SET_DTR: return setSignal(call, kV24Rtc, true);
    case IOCTL_SERIAL_CLR_DTR: return setSignal(call, kV24Rtc, false);
    case IOCTL_SERIAL_SET_RTS: return setSignal(call, kV24Rtr, true);
    case IOCTL_SERIAL_CLR_RTS: return setSignal(call, kV24Rtr, false);
    case IOCTL_SERIAL_GET_MODEMSTATUS: return putDwords(call, {modemStatus(handle.signalsReceived())});
    default:
      call.device.traceLog->error("Error - serial control code 0x%X not supported in MPX mode", code);
      return hdk::failWith(ERROR_NOT_SUPPORTED);
  }
}

BOOL pinAuthorization(MuxDevice& device) {
  ResetEvent(device.pinSuccess);
  ResetEvent(device.pinFailure);
  SetEvent(device.pinOpen);
  const HANDLE answers[] = {device.pinSuccess, device.pinFailure};
  const DWORD result = WaitForMultipleObjects(2, answers, FALSE, kPinGateWaitMs);
  if (result == WAIT_OBJECT_0) {
    device.traceLog->information("IOCTL PIN Authorized");
    return TRUE;
  }
  device.traceLog->error(result == WAIT_OBJECT_0 + 1 ? "IOCTL PIN Authorization failed"
                                                : "IOCTL Wait for PIN Authorization failed");
  return hdk::failWith(ERROR_ACCESS_DENIED);
}

BOOL executeAt(Call& call) {
  if (!call.in || call.inSize < sizeof(char16_t) || !call.out || call.outSize < 1) {
    return hdk::failWith(ERROR_INVALID_PARAMETER);
  }
  // The command ends at its terminator or at the end of the buffer, never beyond.
  const size_t units = std::min<size_t>(call.inSize / sizeof(char16_t), kMaxAtCommand);
  std::u16string command(units, u'\0');
  std::memcpy(command.data(), call.in, units * sizeof(char16_t));
  command.resize(std::char_traits<char16_t>::length(command.c_str()));
  const AtResult result = call.head.ExecuteAT(*call.open.handle, command, kExecuteAtWaitMs);
  call.out[0] = static_cast<BYTE>(result);
  if (call.actualOut) *call.actualOut = 1;
  return TRUE;
}

BOOL channelSelect(Call& call) {
  if (!call.in || call.inSize < 1) return hdk::failWith(ERROR_INVALID_PARAMETER);
  const uint8_t channel = call.in[0];
  if (channel > 2) {
    call.device.traceLog->error("IOCTL COM Channel Select: Error - illegal channel number");
    return hdk::failWith(ERROR_INVALID_PARAMETER);
  }
  call.open.handle->selectChannel(static_cast<Channel>(channel));
  if (channel == 0) call.head.criticalErrors().post(CriticalErrorCode::GprsEnd);
  return TRUE;
}

BOOL setDlcis(Call& call) {
  uint32_t dlcis[3] = {};
  if (!call.in || call.inSize < sizeof dlcis) return hdk::failWith(ERROR_INVALID_PARAMETER);
  std::memcpy(dlcis, call.in, sizeof dlcis);
  for (uint32_t& dlci : dlcis) {
    dlci &= 0xFF;
    if (dlci == 0 || dlci > kMaxDlci) return hdk::failWith(ERROR_INVALID_PARAMETER);
  }
  call.open.handle->setDlcis(static_cast<uint8_t>(dlcis[0]), static_cast<uint8_t>(dlcis[1]),
                             static_cast<uint8_t>(dlcis[2]));
  call.open.handle->selectChannel(Channel::At);
  return TRUE;
}

BOOL disable(Call& call) {
  BOOL result = TRUE;
  if (call.head.channelsEstablished()) result = call.head.MPXStop() ? TRUE : FALSE;
  call.head.setChannelsEstablished(false);
  if (call.head.multiplexerMode()) {
    if (!call.head.SendDISCCommand(kControlDlci)) {
      call.device.traceLog->error("MPXStop: Error - unable to release the DLC for the control channel");
      return hdk::failWith(ERROR_GEN_FAILURE);
    }
    call.head.setMultiplexerMode(false);
  }
  call.head.purgeReceive(*call.open.handle);
  return result;
}

BOOL privateCode(Call& call, DWORD code) {
  MPXHead& head = call.head;
  TrafficCounters& counters = head.counters();
  switch (code) {
    case IOCTL_MPX_ENABLE: return head.MUXStart() ? TRUE : hdk::failWith(ERROR_GEN_FAILURE);
    case IOCTL_MPX_DISABLE: return disable(call);
    case IOCTL_MPX_ESTABLISH_DLC: return head.EstablishDLC(*call.open.handle) ? TRUE : hdk::failWith(ERROR_GEN_FAILURE);
    case IOCTL_MPX_RELEASE_DLC: return head.ReleaseDLC(*call.open.handle) ? TRUE : hdk::failWith(ERROR_GEN_FAILURE);
    case IOCTL_COM_CHANNEL_SELECT: return channelSelect(call);
    case IOCTL_COM_GET_GSM_TX_COUNT: return putDwords(call, {counters.value(TrafficCounters::GsmSent)});
    case IOCTL_MPX_SET_DLCI: return setDlcis(call);
    case IOCTL_MPX_PIN_AUTHORIZATION: return pinAuthorization(call.device);
    case IOCTL_MPX_MODEM_RESTART: head.requestModemRestart(); return TRUE;
    case IOCTL_COM_ZERO_DATA_COUNT: counters.zero(); return TRUE;
    case IOCTL_COM_GET_GSM_RX_COUNT: return putDwords(call, {counters.value(TrafficCounters::GsmReceived)});
    case IOCTL_COM_GET_GPRS_TX_COUNT: return putDwords(call, {counters.value(TrafficCounters::GprsSent)});
    case IOCTL_COM_GET_GPRS_RX_COUNT: return putDwords(call, {counters.value(TrafficCounters::GprsReceived)});
    case IOCTL_COM_GET_DATA_COUNTS: {
      const auto values = counters.values();
      return putDwords(call, {values[0], values[1], values[2], values[3]});
    }
    case IOCTL_COM_EXECUTE_AT: return executeAt(call);
    case IOCTL_COM_IS_GPRS_ACTIVE: return putDwords(call, {head.gprsActive() ? 1u : 0u});
    case IOCTL_COM_CANCEL_CRITICAL_ERROR_QUERY: head.criticalErrors().cancel(); return TRUE;
    case IOCTL_COM_CRITICAL_ERROR_QUERY: {
      if (!call.out || call.outSize < sizeof(DWORD)) return hdk::failWith(ERROR_INVALID_PARAMETER);
      const auto code = head.criticalErrors().query(kWaitForever);
      return putDwords(call, {static_cast<uint32_t>(code.value_or(CriticalErrorCode::None))});
    }
    case IOCTL_MPX_ENABLE_FLASHING:
      // The firmware tools own the line from now on; nothing of theirs is traced.
      if (call.device.traceFile) call.device.traceFile->setMask(0);
      head.setFlashing(true);
      return TRUE;
    case IOCTL_MPX_DISABLE_FLASHING: head.setFlashing(false); return TRUE;
    case IOCTL_MPX_DEVICES_UNMATED: call.device.unmated = true; return TRUE;
    case IOCTL_MPX_RESET_MODEM:
      if (!call.device.card) return hdk::failWith(ERROR_NOT_SUPPORTED);
      call.device.card->resetModem();
      return TRUE;
    case IOCTL_MPX_QUERY_DEVID: {
      if (!call.device.card) return hdk::failWith(ERROR_NOT_SUPPORTED);
      // 1: the jacket; 2: anything else, an empty or unreadable slot included.
      const bool jacket = call.device.card->checkIdentity() == CardIdentity::Recognised;
      return putDwords(call, {jacket ? 1u : 2u});
    }
    default: break;
  }
  call.device.traceLog->error(" Invalid ioctl 0x%X", code);
  return hdk::failWith(ERROR_INVALID_PARAMETER);
}

bool servedWhileRemoved(DWORD code) {
  switch (code) {
    case IOCTL_SERIAL_SET_WAIT_MASK:
    case IOCTL_SERIAL_WAIT_ON_MASK:
    case IOCTL_COM_CHANNEL_SELECT:
    case IOCTL_COM_CANCEL_CRITICAL_ERROR_QUERY:
    case IOCTL_COM_CRITICAL_ERROR_QUERY:
    case IOCTL_MPX_DEVICES_UNMATED: return true;
    default: return false;
  }
}

}  // namespace

extern "C" BOOL MPX_IOControl(DWORD_PTR openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                              PDWORD actualOut) {
  auto* open = reinterpret_cast<MuxOpen*>(openContext);
  if (!open || open->closing) return hdk::failWith(ERROR_INVALID_HANDLE);
  MuxDevice& device = *open->device;
  if (device.head->deviceRemoved() && !servedWhileRemoved(code)) return hdk::failWith(ERROR_INVALID_HANDLE);
  ++open->users;
  Call call{*open, device, *device.head, in, inSize, out, outSize, actualOut};
  const BOOL result = (code & 0xFFFF0000u) == 0x08000000u ? privateCode(call, code) : serialCode(call, code);
  --open->users;
  return result;
}
