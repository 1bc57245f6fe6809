// The multiplexer driver's private device control codes as the library sends
// them on its HDX ports: device type 0x0800, function 0x800 + n, method
// "neither", any access, so 0x08002003 + 4n.
#pragma once

#include "win32/types.h"

namespace MultiplexerControlCodes {

constexpr DWORD code(DWORD n) { return 0x08002003u + 4u * n; }

constexpr DWORD IOCTL_MPX_ENABLE = code(0);
constexpr DWORD IOCTL_MPX_DISABLE = code(1);
constexpr DWORD IOCTL_MPX_MODEM_RESTART = code(8);
constexpr DWORD IOCTL_COM_GET_DATA_COUNTS = code(13);
constexpr DWORD IOCTL_COM_IS_GPRS_ACTIVE = code(15);
constexpr DWORD IOCTL_COM_CANCEL_CRITICAL_ERROR_QUERY = code(16);
constexpr DWORD IOCTL_COM_CRITICAL_ERROR_QUERY = code(17);
constexpr DWORD IOCTL_MPX_DEVICES_UNMATED = code(21);
constexpr DWORD IOCTL_MPX_QUERY_DEVID = code(22);

// IOCTL_MPX_QUERY_DEVID: the card in the slot identifies itself as the jacket.
constexpr DWORD kDeviceIdJacket = 1;

// The driver's last error for a transfer while the jacket is away.
constexpr DWORD kDeviceLost = 0x20000001u;

// Its private serial events: EV_EVENT2 comes just before the handheld suspends.
constexpr DWORD kEventSuspending = 0x1000;

}  // namespace MultiplexerControlCodes
