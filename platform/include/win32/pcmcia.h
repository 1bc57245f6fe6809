// The platform's Card Services ("pcmcia.dll"): the handheld's one PC Card slot
// as a driver in the device manager's process uses it. A driver binds the 25
// entries by name with GetProcAddress (the PFN_ types below are their types);
// they work in the process that hosts the simulated jacket.
//
// Codes, events, masks and tuple layouts are those of the PC Card standard's
// Card Services. STATUS results are CERR_ codes; the entries that return a
// handle or an address give null on failure with the CERR_ code as last error.
//
// Events reach a client's callback on Card Services' event thread, one at a
// time and in order (a card coming into the slot: CE_CARD_INSERTION, then
// CE_CARD_READY); a card's interrupt reaches the routine given to
// CardRequestIRQ on Card Services' interrupt thread, again while the card
// still asserts it once the routine returns. A client may call every entry
// from its callback and from its interrupt routine.
#pragma once

#include "win32/ports.h"
#include "win32/types.h"

using UINT8 = uint8_t;
using UINT16 = uint16_t;
using UINT32 = uint32_t;
using PUINT8 = UINT8*;
using PUINT32 = UINT32*;
using STATUS = DWORD;
using CARD_EVENT = DWORD;

// Opaque; null is never a valid handle.
using CARD_CLIENT_HANDLE = struct CardClient*;
using CARD_WINDOW_HANDLE = struct CardWindow*;

// A socket and a function of the card in it. The handheld has socket 0 with
// a single-function card (function 0).
struct CARD_SOCKET_HANDLE {
  UINT8 uSocket;
  UINT8 uFunction;
};

// Return codes.
inline constexpr STATUS CERR_SUCCESS = 0x00;
inline constexpr STATUS CERR_BAD_ADAPTER = 0x01;
inline constexpr STATUS CERR_BAD_ATTRIBUTE = 0x02;
inline constexpr STATUS CERR_BAD_BASE = 0x03;
inline constexpr STATUS CERR_BAD_IRQ = 0x06;
inline constexpr STATUS CERR_BAD_OFFSET = 0x07;
inline constexpr STATUS CERR_READ_FAILURE = 0x09;
inline constexpr STATUS CERR_BAD_SIZE = 0x0A;
inline constexpr STATUS CERR_BAD_SOCKET = 0x0B;
inline constexpr STATUS CERR_BAD_TYPE = 0x0D;
inline constexpr STATUS CERR_BAD_VCC = 0x0E;
inline constexpr STATUS CERR_BAD_VPP = 0x0F;
inline constexpr STATUS CERR_BAD_WINDOW = 0x11;
inline constexpr STATUS CERR_WRITE_FAILURE = 0x12;
inline constexpr STATUS CERR_NO_CARD = 0x14;
inline constexpr STATUS CERR_UNSUPPORTED_SERVICE = 0x15;
inline constexpr STATUS CERR_BAD_SPEED = 0x17;
inline constexpr STATUS CERR_BUSY = 0x18;
inline constexpr STATUS CERR_GENERAL_FAILURE = 0x19;
inline constexpr STATUS CERR_BAD_ARG_LENGTH = 0x1B;
inline constexpr STATUS CERR_BAD_ARGS = 0x1C;
inline constexpr STATUS CERR_CONFIGURATION_LOCKED = 0x1D;
inline constexpr STATUS CERR_IN_USE = 0x1E;
inline constexpr STATUS CERR_NO_MORE_ITEMS = 0x1F;
inline constexpr STATUS CERR_OUT_OF_RESOURCE = 0x20;
inline constexpr STATUS CERR_BAD_HANDLE = 0x21;

// Event codes.
inline constexpr CARD_EVENT CE_CARD_READY = 0x04;
inline constexpr CARD_EVENT CE_CARD_REMOVAL = 0x05;
inline constexpr CARD_EVENT CE_PM_RESUME = 0x0B;
inline constexpr CARD_EVENT CE_PM_SUSPEND = 0x0C;
inline constexpr CARD_EVENT CE_EXCLUSIVE_COMPLETE = 0x0D;
inline constexpr CARD_EVENT CE_CARD_RESET = 0x11;
inline constexpr CARD_EVENT CE_CARD_INSERTION = 0x40;
inline constexpr CARD_EVENT CE_RESET_COMPLETE = 0x80;
inline constexpr CARD_EVENT CE_REGISTRATION_COMPLETE = 0x82;

// Event mask bits (client and socket masks) and the matching card state bits
// of CardGetStatus.
inline constexpr UINT16 EVENT_MASK_WRITE_PROTECT = 0x0001;
inline constexpr UINT16 EVENT_MASK_BATTERY_DEAD = 0x0010;
inline constexpr UINT16 EVENT_MASK_BATTERY_LOW = 0x0020;
inline constexpr UINT16 EVENT_MASK_CARD_READY = 0x0040;
inline constexpr UINT16 EVENT_MASK_CARD_DETECT = 0x0080;  // insertion and removal
inline constexpr UINT16 EVENT_MASK_POWER_MGMT = 0x0100;   // suspend and resume
inline constexpr UINT16 EVENT_MASK_RESET_EVENTS = 0x0200;

// Client attributes (CardRegisterClient).
inline constexpr UINT16 CLIENT_ATTR_MEM_DRIVER = 0x0001;
inline constexpr UINT16 CLIENT_ATTR_MTD_DRIVER = 0x0002;
inline constexpr UINT16 CLIENT_ATTR_IO_DRIVER = 0x0004;
inline constexpr UINT16 CLIENT_ATTR_NOTIFY_SHARED = 0x0008;
inline constexpr UINT16 CLIENT_ATTR_NOTIFY_EXCLUSIVE = 0x0010;

// What every callback gets: the client's data and two event parameters. For
// CE_CARD_INSERTION, Parm1 is the card's PnP id (LPCWSTR, valid during the
// call): "<manufacturer>-<product>-<check>" from the CISTPL_VERS_1 texts with
// spaces as '_', and the check as four upper-case hex digits (the
// CISTPL_MANFID card number, or a CRC-16 of the CIS for a card without one).
struct CARD_EVENT_PARMS {
  DWORD_PTR uClientData;
  DWORD_PTR Parm1;
  DWORD_PTR Parm2;
};
using PCARD_EVENT_PARMS = CARD_EVENT_PARMS*;

using CLIENT_CALLBACK = STATUS (*)(CARD_EVENT event, CARD_SOCKET_HANDLE socket, PCARD_EVENT_PARMS parms);
using CARD_ISR = void (*)(DWORD_PTR context);

struct CARD_REGISTER_PARMS {
  UINT16 fAttributes;  // CLIENT_ATTR_
  UINT16 fEventMask;   // EVENT_MASK_
  DWORD_PTR uClientData;
};
using PCARD_REGISTER_PARMS = CARD_REGISTER_PARMS*;

// CardGetEventMask / CardSetEventMask: the client's mask, or with
// EVENT_MASK_SOCKET in fAttributes its mask for hSocket (CardRequestSocketMask).
inline constexpr UINT16 EVENT_MASK_SOCKET = 0x0001;
struct CARD_EVENT_MASK_PARMS {
  CARD_SOCKET_HANDLE hSocket;
  UINT16 fAttributes;
  UINT16 fEventMask;
};
using PCARD_EVENT_MASK_PARMS = CARD_EVENT_MASK_PARMS*;

struct CARD_STATUS {
  CARD_SOCKET_HANDLE hSocket;
  UINT16 fCardState;    // EVENT_MASK_CARD_DETECT while a card sits in the slot, EVENT_MASK_CARD_READY while powered
  UINT16 fSocketState;  // changes latched since the last call (same bits)
};
using PCARD_STATUS = CARD_STATUS*;

// Tuples. uDesiredTuple 0xFF asks for any tuple. uFlags, uLinkOffset and
// uCISOffset are the walk's position, left as CardGetFirstTuple or
// CardGetNextTuple set them; uTupleCode and uTupleLink are the tuple found.
inline constexpr UINT8 CISTPL_CONFIG = 0x1A;
inline constexpr UINT8 CISTPL_CFTABLE_ENTRY = 0x1B;
inline constexpr UINT8 CISTPL_MANFID = 0x20;
inline constexpr UINT8 CISTPL_VERS_1 = 0x15;
inline constexpr UINT8 CISTPL_FUNCID = 0x21;
inline constexpr UINT8 TUPLE_ANY = 0xFF;
// fAttributes: report link tuples too.
inline constexpr UINT16 TUPLE_RETURN_LINK = 0x0001;

struct CARD_TUPLE_PARMS {
  CARD_SOCKET_HANDLE hSocket;
  UINT16 fAttributes;
  UINT8 uDesiredTuple;
  UINT8 uReserved;
  UINT16 uFlags;
  UINT32 uLinkOffset;
  UINT32 uCISOffset;
  UINT8 uTupleCode;
  UINT8 uTupleLink;
};
using PCARD_TUPLE_PARMS = CARD_TUPLE_PARMS*;

// CardGetTupleData: the structure is followed by uBufLen octets of room; the
// data of the tuple at the position (from uTupleOffset) is copied there and
// uDataLen says how many octets were.
struct CARD_DATA_PARMS {
  CARD_SOCKET_HANDLE hSocket;
  UINT16 fAttributes;
  UINT8 uDesiredTuple;
  UINT8 uTupleOffset;
  UINT16 uFlags;
  UINT32 uLinkOffset;
  UINT32 uCISOffset;
  UINT16 uBufLen;
  UINT16 uDataLen;
};
using PCARD_DATA_PARMS = CARD_DATA_PARMS*;

// CardGetParsedTuple for CISTPL_CONFIG: one PARSED_CONFIG.
struct PARSED_CONFIG {
  UINT32 ConfigBase;  // TPCC_RADR: attribute address of the configuration registers
  UINT32 RegMask;     // TPCC_RMSK: which registers exist (CFG_REGISTER_ bits)
  UINT8 LastConfigIndex;
};
using PPARSED_CONFIG = PARSED_CONFIG*;

// CardGetParsedTuple for CISTPL_CFTABLE_ENTRY: one PARSED_CFTABLE per entry,
// with the default entry's I/O space filled into entries that give none.
inline constexpr int MAX_IO_RANGES = 16;
struct PARSED_CFTABLE {
  UINT8 ConfigIndex;       // TPCE_INDX: the value for the configuration option register
  UINT8 ContainsDefaults;  // 1 for the default entry
  UINT8 NumIOAddrLines;    // TPCE_IO address lines the card decodes
  UINT8 NumIOEntries;      // ranges below (0: anywhere the host puts it)
  UINT32 IOBase[MAX_IO_RANGES];
  UINT32 IOLength[MAX_IO_RANGES];  // as coded: the number of ports minus one
};
using PPARSED_CFTABLE = PARSED_CFTABLE*;

// Windows. With WIN_ATTR_IO_SPACE a window of I/O ports, else of memory
// (attribute memory with WIN_ATTR_ATTRIBUTE; the jacket has no common memory).
// A mapped window is used through READ_PORT_UCHAR and WRITE_PORT_UCHAR at the
// address CardMapWindow returns plus offset times granularity; an access to a
// card that is gone fails as hdk/PortSpace.h describes.
inline constexpr UINT16 WIN_ATTR_IO_SPACE = 0x0001;
inline constexpr UINT16 WIN_ATTR_ATTRIBUTE = 0x0002;
inline constexpr UINT16 WIN_ATTR_16BIT = 0x0004;

struct CARD_WINDOW_PARMS {
  CARD_SOCKET_HANDLE hSocket;
  UINT16 fAttributes;
  UINT32 uWindowSize;  // ports or octets
  UINT8 fAccessSpeed;
};
using PCARD_WINDOW_PARMS = CARD_WINDOW_PARMS*;

// Configuration.
inline constexpr UINT16 CFG_ATTR_ENABLE_SPEAKER = 0x0001;
inline constexpr UINT16 CFG_ATTR_IRQ_STEERING = 0x0002;
inline constexpr UINT8 CFG_IFACE_MEMORY = 1;
inline constexpr UINT8 CFG_IFACE_MEMORY_IO = 2;
inline constexpr UINT8 CFG_REGISTER_CONFIG = 0x01;
inline constexpr UINT8 CFG_REGISTER_STATUS = 0x02;
inline constexpr UINT8 CFG_REGISTER_PIN = 0x04;
inline constexpr UINT8 CFG_REGISTER_COPY = 0x08;
inline constexpr UINT8 CFG_REGISTER_EXSTATUS = 0x10;

struct CARD_CONFIG_INFO {
  CARD_SOCKET_HANDLE hSocket;
  UINT16 fAttributes;
  UINT8 fInterfaceType;
  UINT8 uVcc;   // tenths of a volt: 50 or 33
  UINT8 uVpp1;
  UINT8 uVpp2;
  UINT8 fRegisters;  // which of the values below to write
  UINT8 uConfigReg;
  UINT8 uStatusReg;
  UINT8 uPinReg;
  UINT8 uCopyReg;
  UINT8 uExtStatusReg;
};
using PCARD_CONFIG_INFO = CARD_CONFIG_INFO*;

// CardAccessConfigurationRegister: read or write.
inline constexpr UINT8 CARD_FCR_READ = 0;
inline constexpr UINT8 CARD_FCR_WRITE = 1;

// CardSystemPower: the state of the handheld.
inline constexpr UINT32 CARD_SYSTEM_POWER_ON = 0;

extern "C" {

// A client and its callback. The client hears CE_CARD_INSERTION for a card
// already in the slot (when its mask has EVENT_MASK_CARD_DETECT), then
// CE_REGISTRATION_COMPLETE. Null with CERR_BAD_ARGS without a callback or
// parameters. In a process that hosts no slot the slot is empty.
CARD_CLIENT_HANDLE CardRegisterClient(CLIENT_CALLBACK callback, PCARD_REGISTER_PARMS parms);
// Releases everything the client holds (interrupt, windows, configuration,
// exclusive use); no callback of it runs once this returns (unless this is
// called from that callback).
STATUS CardDeregisterClient(CARD_CLIENT_HANDLE client);

// Tuple walk of the card's CIS. CERR_NO_MORE_ITEMS when no (further) tuple
// matches, CERR_NO_CARD without a powered card, CERR_READ_FAILURE when its
// attribute memory cannot be read.
STATUS CardGetFirstTuple(PCARD_TUPLE_PARMS parms);
STATUS CardGetNextTuple(PCARD_TUPLE_PARMS parms);
// CERR_BAD_OFFSET when uTupleOffset lies past the tuple's data; a buffer
// shorter than the rest of the data gets what fits.
STATUS CardGetTupleData(PCARD_DATA_PARMS parms);
// Parsed CISTPL_CONFIG or CISTPL_CFTABLE_ENTRY tuples into `buffer`:
// *count is the room (in structures) on entry and the number of tuples of the
// card on return (more than fit: CERR_BAD_ARG_LENGTH, filled up to the room).
// A null buffer with *count 0 asks for the number. Other tuples:
// CERR_BAD_TYPE.
STATUS CardGetParsedTuple(CARD_SOCKET_HANDLE socket, UINT8 desiredTuple, PVOID buffer, PUINT32 count);

// Exclusive use of the socket by one client (CERR_IN_USE for another); the
// client hears CE_EXCLUSIVE_COMPLETE.
STATUS CardRequestExclusive(CARD_CLIENT_HANDLE client, CARD_SOCKET_HANDLE socket);
STATUS CardReleaseExclusive(CARD_CLIENT_HANDLE client, CARD_SOCKET_HANDLE socket);
// The client's event mask for one socket; events reach the client when the
// client mask and (while one is requested) the socket mask both allow them.
STATUS CardRequestSocketMask(CARD_CLIENT_HANDLE client, CARD_SOCKET_HANDLE socket, UINT16 eventMask);
STATUS CardReleaseSocketMask(CARD_CLIENT_HANDLE client, CARD_SOCKET_HANDLE socket);
STATUS CardGetEventMask(CARD_CLIENT_HANDLE client, PCARD_EVENT_MASK_PARMS parms);
STATUS CardSetEventMask(CARD_CLIENT_HANDLE client, PCARD_EVENT_MASK_PARMS parms);

// Resets the card's function (SRESET in its configuration option register);
// a configuration held is written back afterwards. Clients with reset events
// hear CE_CARD_RESET, the caller CE_RESET_COMPLETE.
STATUS CardResetFunction(CARD_CLIENT_HANDLE client, CARD_SOCKET_HANDLE socket);

// Windows: request (null with CERR_ code), map the card's address `cardAddress`
// (`size` ports or octets, at most the window's size; the whole window is
// mapped) and get the granularity; modify; release (unmaps).
CARD_WINDOW_HANDLE CardRequestWindow(CARD_CLIENT_HANDLE client, PCARD_WINDOW_PARMS parms);
STATUS CardReleaseWindow(CARD_WINDOW_HANDLE window);
STATUS CardModifyWindow(CARD_WINDOW_HANDLE window, UINT16 attributes, UINT8 accessSpeed);
PVOID CardMapWindow(CARD_WINDOW_HANDLE window, UINT32 cardAddress, UINT32 size, PUINT32 granularity);

// The socket's state: card detect (0x80) and ready.
STATUS CardGetStatus(PCARD_STATUS status);

// The card's interrupt to `isr` with `context` (one client at a time:
// CERR_IN_USE for another).
STATUS CardRequestIRQ(CARD_CLIENT_HANDLE client, CARD_SOCKET_HANDLE socket, CARD_ISR isr, DWORD_PTR context);
STATUS CardReleaseIRQ(CARD_CLIENT_HANDLE client, CARD_SOCKET_HANDLE socket);

// Configures the card: writes the registers named in fRegisters at the
// CISTPL_CONFIG base. The client holding the configuration may request it
// again (after a resume or reinsertion the card has lost it); another gets
// CERR_CONFIGURATION_LOCKED. CERR_NO_CARD without a powered card, CERR_BAD_VCC
// for a Vcc other than 5.0 or 3.3 V, CERR_BAD_VPP for a Vpp other than 0,
// 5.0 or 12.0 V, CERR_BAD_TYPE for an unknown interface.
STATUS CardRequestConfiguration(CARD_CLIENT_HANDLE client, PCARD_CONFIG_INFO config);
// Unconfigures the card (configuration option register 0).
STATUS CardReleaseConfiguration(CARD_CLIENT_HANDLE client, CARD_SOCKET_HANDLE socket);
// Reads or writes the configuration register at `offset` from the base.
STATUS CardAccessConfigurationRegister(CARD_CLIENT_HANDLE client, CARD_SOCKET_HANDLE socket, UINT8 readWrite,
                                       UINT8 offset, PUINT8 value);

// The handheld's power state as a client tells it (only CARD_SYSTEM_POWER_ON:
// running; others CERR_BAD_ARGS).
STATUS CardSystemPower(UINT32 state);
// Probes the slot again for `client`: a card in the slot that the client was
// last told had gone (or was never told of) is announced to it with
// CE_CARD_INSERTION; a card gone since is announced with CE_CARD_REMOVAL.
STATUS CardSystemInit(CARD_CLIENT_HANDLE client);

}  // extern "C"

using PFN_CardRegisterClient = decltype(&CardRegisterClient);
using PFN_CardDeregisterClient = decltype(&CardDeregisterClient);
using PFN_CardGetFirstTuple = decltype(&CardGetFirstTuple);
using PFN_CardGetNextTuple = decltype(&CardGetNextTuple);
using PFN_CardGetTupleData = decltype(&CardGetTupleData);
using PFN_CardGetParsedTuple = decltype(&CardGetParsedTuple);
using PFN_CardRequestExclusive = decltype(&CardRequestExclusive);
using PFN_CardReleaseExclusive = decltype(&CardReleaseExclusive);
using PFN_CardRequestSocketMask = decltype(&CardRequestSocketMask);
using PFN_CardReleaseSocketMask = decltype(&CardReleaseSocketMask);
using PFN_CardGetEventMask = decltype(&CardGetEventMask);
using PFN_CardSetEventMask = decltype(&CardSetEventMask);
using PFN_CardResetFunction = decltype(&CardResetFunction);
using PFN_CardRequestWindow = decltype(&CardRequestWindow);
using PFN_CardReleaseWindow = decltype(&CardReleaseWindow);
using PFN_CardModifyWindow = decltype(&CardModifyWindow);
using PFN_CardMapWindow = decltype(&CardMapWindow);
using PFN_CardGetStatus = decltype(&CardGetStatus);
using PFN_CardRequestIRQ = decltype(&CardRequestIRQ);
using PFN_CardReleaseIRQ = decltype(&CardReleaseIRQ);
using PFN_CardRequestConfiguration = decltype(&CardRequestConfiguration);
using PFN_CardReleaseConfiguration = decltype(&CardReleaseConfiguration);
using PFN_CardAccessConfigurationRegister = decltype(&CardAccessConfigurationRegister);
using PFN_CardSystemPower = decltype(&CardSystemPower);
using PFN_CardSystemInit = decltype(&CardSystemInit);
