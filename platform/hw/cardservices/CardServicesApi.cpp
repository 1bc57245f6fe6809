// The Card Services entries of win32/pcmcia.h. Entries that return a handle
// or an address give the CERR_ code as the last error when they fail.
#include "CardServices.h"
#include "win32/errors.h"

namespace {

// The constructor of CardServices is private, so instance() is the only way to reach it, and each
// entry below works on the same clients, windows and event queue.
hdk::hw::CardServices& services() { return hdk::hw::CardServices::instance(); }

// The result passes through unchanged, whatever its type, so one helper serves both the handle
// entries and the one that returns an address.
template <class Result>
Result withLastError(Result result, STATUS status) {
  // Runs on success as well as on failure, so a code left by an earlier call is replaced and the
  // last error belongs to this call.
  SetLastError(status);
  return result;
}

}  // namespace

extern "C" {

CARD_CLIENT_HANDLE CardRegisterClient(CLIENT_CALLBACK callback, PCARD_REGISTER_PARMS parms) {
  // Starts without a value, so registerClient has to assign it on every path, success included,
  // before it is read below.
  STATUS status;
  // Kept as its own statement: nested in the withLastError call, the order of argument evaluation
  // is unspecified and status could be copied before it is filled in.
  auto client = services().registerClient(callback, parms, status);
  return withLastError(client, status);
}

STATUS CardDeregisterClient(CARD_CLIENT_HANDLE client) { return services().deregisterClient(client); }
STATUS CardGetFirstTuple(PCARD_TUPLE_PARMS parms) { return services().firstTuple(parms); }
STATUS CardGetNextTuple(PCARD_TUPLE_PARMS parms) { return services().nextTuple(parms); }
STATUS CardGetTupleData(PCARD_DATA_PARMS parms) { return services().tupleData(parms); }

// The buffer is untyped, so the compiler can't check that its elements match the desired tuple;
// the caller has to pair the two.
STATUS CardGetParsedTuple(CARD_SOCKET_HANDLE socket, UINT8 desiredTuple, PVOID buffer, PUINT32 count) {
  return services().parsedTuple(socket, desiredTuple, buffer, count);
}

STATUS CardRequestExclusive(CARD_CLIENT_HANDLE client, CARD_SOCKET_HANDLE socket) {
  return services().requestExclusive(client, socket);
}

STATUS CardReleaseExclusive(CARD_CLIENT_HANDLE client, CARD_SOCKET_HANDLE socket) {
  return services().releaseExclusive(client, socket);
}

STATUS CardRequestSocketMask(CARD_CLIENT_HANDLE client, CARD_SOCKET_HANDLE socket, UINT16 eventMask) {
  return services().requestSocketMask(client, socket, eventMask);
}

STATUS CardReleaseSocketMask(CARD_CLIENT_HANDLE client, CARD_SOCKET_HANDLE socket) {
  return services().releaseSocketMask(client, socket);
}

STATUS CardGetEventMask(CARD_CLIENT_HANDLE client, PCARD_EVENT_MASK_PARMS parms) {
  return services().getEventMask(client, parms);
}

STATUS CardSetEventMask(CARD_CLIENT_HANDLE client, PCARD_EVENT_MASK_PARMS parms) {
  return services().setEventMask(client, parms);
}

STATUS CardResetFunction(CARD_CLIENT_HANDLE client, CARD_SOCKET_HANDLE socket) {
  return services().resetFunction(client, socket);
}

CARD_WINDOW_HANDLE CardRequestWindow(CARD_CLIENT_HANDLE client, PCARD_WINDOW_PARMS parms) {
  STATUS status;
  auto window = services().requestWindow(client, parms, status);
  return withLastError(window, status);
}

// Needs no client argument, because each window record holds its owner.
STATUS CardReleaseWindow(CARD_WINDOW_HANDLE window) { return services().releaseWindow(window); }

STATUS CardModifyWindow(CARD_WINDOW_HANDLE window, UINT16 attributes, UINT8 accessSpeed) {
  return services().modifyWindow(window, attributes, accessSpeed);
}

PVOID CardMapWindow(CARD_WINDOW_HANDLE window, UINT32 cardAddress, UINT32 size, PUINT32 granularity) {
  STATUS status;
  // As in CardRequestWindow, the call must finish before status is passed on by value.
  void* address = services().mapWindow(window, cardAddress, size, granularity, status);
  return withLastError(address, status);
}

STATUS CardGetStatus(PCARD_STATUS status) { return services().getStatus(status); }

// There is a single slot for the owner, the routine and its context, so at most one interrupt
// routine is installed at a time.
STATUS CardRequestIRQ(CARD_CLIENT_HANDLE client, CARD_SOCKET_HANDLE socket, CARD_ISR isr, DWORD_PTR context) {
  return services().requestIrq(client, socket, isr, context);
}

STATUS CardReleaseIRQ(CARD_CLIENT_HANDLE client, CARD_SOCKET_HANDLE socket) {
  return services().releaseIrq(client, socket);
}

STATUS CardRequestConfiguration(CARD_CLIENT_HANDLE client, PCARD_CONFIG_INFO config) {
  return services().requestConfiguration(client, config);
}

STATUS CardReleaseConfiguration(CARD_CLIENT_HANDLE client, CARD_SOCKET_HANDLE socket) {
  return services().releaseConfiguration(client, socket);
}

// The one value pointer serves both directions, with readWrite choosing between them, so it can't
// be const.
STATUS CardAccessConfigurationRegister(CARD_CLIENT_HANDLE client, CARD_SOCKET_HANDLE socket, UINT8 readWrite,
                                       UINT8 offset, PUINT8 value) {
  return services().accessConfigurationRegister(client, socket, readWrite, offset, value);
}

STATUS CardSystemPower(UINT32 state) { return services().systemPower(state); }
STATUS CardSystemInit(CARD_CLIENT_HANDLE client) { return services().systemInit(client); }

}  // extern "C"
