// The serial API: calls on any stream handle, carried to the driver as
// IOCTL_SERIAL_* codes with the structures laid out as the drivers read them.
#pragma once

#include "win32/devices.h"
#include "win32/types.h"

#define SERIAL_IOCTL(n) CTL_CODE(FILE_DEVICE_SERIAL_PORT, n, METHOD_BUFFERED, FILE_ANY_ACCESS)
#define IOCTL_SERIAL_SET_BREAK_ON SERIAL_IOCTL(1)
#define IOCTL_SERIAL_SET_BREAK_OFF SERIAL_IOCTL(2)
#define IOCTL_SERIAL_SET_DTR SERIAL_IOCTL(3)
#define IOCTL_SERIAL_CLR_DTR SERIAL_IOCTL(4)
#define IOCTL_SERIAL_SET_RTS SERIAL_IOCTL(5)
#define IOCTL_SERIAL_CLR_RTS SERIAL_IOCTL(6)
#define IOCTL_SERIAL_SET_XOFF SERIAL_IOCTL(7)
#define IOCTL_SERIAL_SET_XON SERIAL_IOCTL(8)
#define IOCTL_SERIAL_GET_WAIT_MASK SERIAL_IOCTL(9)
#define IOCTL_SERIAL_SET_WAIT_MASK SERIAL_IOCTL(10)
#define IOCTL_SERIAL_WAIT_ON_MASK SERIAL_IOCTL(11)
#define IOCTL_SERIAL_GET_COMMSTATUS SERIAL_IOCTL(12)
#define IOCTL_SERIAL_GET_MODEMSTATUS SERIAL_IOCTL(13)
#define IOCTL_SERIAL_GET_PROPERTIES SERIAL_IOCTL(14)
#define IOCTL_SERIAL_SET_TIMEOUTS SERIAL_IOCTL(15)
#define IOCTL_SERIAL_GET_TIMEOUTS SERIAL_IOCTL(16)
#define IOCTL_SERIAL_PURGE SERIAL_IOCTL(17)
#define IOCTL_SERIAL_SET_QUEUE_SIZE SERIAL_IOCTL(18)
#define IOCTL_SERIAL_IMMEDIATE_CHAR SERIAL_IOCTL(19)
#define IOCTL_SERIAL_GET_DCB SERIAL_IOCTL(20)
#define IOCTL_SERIAL_SET_DCB SERIAL_IOCTL(21)
#define IOCTL_SERIAL_ENABLE_IR SERIAL_IOCTL(22)
#define IOCTL_SERIAL_DISABLE_IR SERIAL_IOCTL(23)

// Comm events.
#define EV_RXCHAR 0x0001
#define EV_RXFLAG 0x0002
#define EV_TXEMPTY 0x0004
#define EV_CTS 0x0008
#define EV_DSR 0x0010
#define EV_RLSD 0x0020
#define EV_BREAK 0x0040
#define EV_ERR 0x0080
#define EV_RING 0x0100
#define EV_EVENT1 0x0800
#define EV_EVENT2 0x1000

// Modem status.
#define MS_CTS_ON 0x0010
#define MS_DSR_ON 0x0020
#define MS_RING_ON 0x0040
#define MS_RLSD_ON 0x0080

// PurgeComm.
#define PURGE_TXABORT 0x0001
#define PURGE_RXABORT 0x0002
#define PURGE_TXCLEAR 0x0004
#define PURGE_RXCLEAR 0x0008

// EscapeCommFunction.
#define SETXOFF 1
#define SETXON 2
#define SETRTS 3
#define CLRRTS 4
#define SETDTR 5
#define CLRDTR 6
#define SETBREAK 8
#define CLRBREAK 9
#define SETIR 10
#define CLRIR 11

// ClearCommError error bits.
#define CE_RXOVER 0x0001
#define CE_OVERRUN 0x0002
#define CE_RXPARITY 0x0004
#define CE_FRAME 0x0008
#define CE_BREAK 0x0010
#define CE_TXFULL 0x0100

#define NOPARITY 0
#define ODDPARITY 1
#define EVENPARITY 2
#define MARKPARITY 3
#define SPACEPARITY 4
#define ONESTOPBIT 0
#define ONE5STOPBITS 1
#define TWOSTOPBITS 2

#define DTR_CONTROL_DISABLE 0x00
#define DTR_CONTROL_ENABLE 0x01
#define DTR_CONTROL_HANDSHAKE 0x02
#define RTS_CONTROL_DISABLE 0x00
#define RTS_CONTROL_ENABLE 0x01
#define RTS_CONTROL_HANDSHAKE 0x02
#define RTS_CONTROL_TOGGLE 0x03

#define CBR_9600 9600
#define CBR_19200 19200
#define CBR_38400 38400
#define CBR_57600 57600
#define CBR_115200 115200

#define MAXDWORD 0xFFFFFFFFu

// 28 bytes: the bit fields share one 32-bit word, low bit first.
struct DCB {
  DWORD DCBlength;
  DWORD BaudRate;
  DWORD fBinary : 1;
  DWORD fParity : 1;
  DWORD fOutxCtsFlow : 1;
  DWORD fOutxDsrFlow : 1;
  DWORD fDtrControl : 2;
  DWORD fDsrSensitivity : 1;
  DWORD fTXContinueOnXoff : 1;
  DWORD fOutX : 1;
  DWORD fInX : 1;
  DWORD fErrorChar : 1;
  DWORD fNull : 1;
  DWORD fRtsControl : 2;
  DWORD fAbortOnError : 1;
  DWORD fDummy2 : 17;
  WORD wReserved;
  WORD XonLim;
  WORD XoffLim;
  BYTE ByteSize;
  BYTE Parity;
  BYTE StopBits;
  char XonChar;
  char XoffChar;
  char ErrorChar;
  char EofChar;
  char EvtChar;
  WORD wReserved1;
};
static_assert(sizeof(DCB) == 28);
using LPDCB = DCB*;

struct COMMTIMEOUTS {
  DWORD ReadIntervalTimeout;
  DWORD ReadTotalTimeoutMultiplier;
  DWORD ReadTotalTimeoutConstant;
  DWORD WriteTotalTimeoutMultiplier;
  DWORD WriteTotalTimeoutConstant;
};
static_assert(sizeof(COMMTIMEOUTS) == 20);
using LPCOMMTIMEOUTS = COMMTIMEOUTS*;

struct COMSTAT {
  DWORD fCtsHold : 1;
  DWORD fDsrHold : 1;
  DWORD fRlsdHold : 1;
  DWORD fXoffHold : 1;
  DWORD fXoffSent : 1;
  DWORD fEof : 1;
  DWORD fTxim : 1;
  DWORD fReserved : 25;
  DWORD cbInQue;
  DWORD cbOutQue;
};
static_assert(sizeof(COMSTAT) == 12);
using LPCOMSTAT = COMSTAT*;

// What IOCTL_SERIAL_GET_COMMSTATUS returns: the error bits, then the COMSTAT.
struct SERIAL_DEV_STATUS {
  DWORD Errors;
  COMSTAT ComStat;
};
static_assert(sizeof(SERIAL_DEV_STATUS) == 16);

struct SERIAL_QUEUE_SIZES {
  DWORD InSize;
  DWORD OutSize;
};

struct COMMPROP {
  WORD wPacketLength;
  WORD wPacketVersion;
  DWORD dwServiceMask;
  DWORD dwReserved1;
  DWORD dwMaxTxQueue;
  DWORD dwMaxRxQueue;
  DWORD dwMaxBaud;
  DWORD dwProvSubType;
  DWORD dwProvCapabilities;
  DWORD dwSettableParams;
  DWORD dwSettableBaud;
  WORD wSettableData;
  WORD wSettableStopParity;
  DWORD dwCurrentTxQueue;
  DWORD dwCurrentRxQueue;
  DWORD dwProvSpec1;
  DWORD dwProvSpec2;
  WCHAR wcProvChar[1];
};
static_assert(sizeof(COMMPROP) == 64);
using LPCOMMPROP = COMMPROP*;

BOOL GetCommState(HANDLE file, LPDCB dcb);
BOOL SetCommState(HANDLE file, LPDCB dcb);
BOOL GetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts);
BOOL SetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts);
BOOL GetCommMask(HANDLE file, LPDWORD mask);
BOOL SetCommMask(HANDLE file, DWORD mask);
BOOL WaitCommEvent(HANDLE file, LPDWORD mask, LPVOID overlapped);
BOOL PurgeComm(HANDLE file, DWORD flags);
BOOL ClearCommError(HANDLE file, LPDWORD errors, LPCOMSTAT stat);
BOOL EscapeCommFunction(HANDLE file, DWORD function);
BOOL GetCommModemStatus(HANDLE file, LPDWORD status);
BOOL GetCommProperties(HANDLE file, LPCOMMPROP properties);
BOOL SetupComm(HANDLE file, DWORD inQueue, DWORD outQueue);
BOOL TransmitCommChar(HANDLE file, char c);
