// The multiplexer's private device control codes: device type 0x0800,
// function 0x800 + n, method "neither", any access, so 0x08002003 + 4n.
#pragma once

#include <cstdint>

namespace chanmux {

constexpr uint32_t muxControlCode(uint32_t n) { return 0x08002003u + 4u * n; }

inline constexpr uint32_t IOCTL_MPX_ENABLE = muxControlCode(0);
inline constexpr uint32_t IOCTL_MPX_DISABLE = muxControlCode(1);
inline constexpr uint32_t IOCTL_MPX_ESTABLISH_DLC = muxControlCode(2);
inline constexpr uint32_t IOCTL_MPX_RELEASE_DLC = muxControlCode(3);
inline constexpr uint32_t IOCTL_COM_CHANNEL_SELECT = muxControlCode(4);
inline constexpr uint32_t IOCTL_COM_GET_GSM_TX_COUNT = muxControlCode(5);
inline constexpr uint32_t IOCTL_MPX_SET_DLCI = muxControlCode(6);
inline constexpr uint32_t IOCTL_MPX_PIN_AUTHORIZATION = muxControlCode(7);
inline constexpr uint32_t IOCTL_MPX_MODEM_RESTART = muxControlCode(8);
inline constexpr uint32_t IOCTL_COM_ZERO_DATA_COUNT = muxControlCode(9);
inline constexpr uint32_t IOCTL_COM_GET_GSM_RX_COUNT = muxControlCode(10);
inline constexpr uint32_t IOCTL_COM_GET_GPRS_TX_COUNT = muxControlCode(11);
inline constexpr uint32_t IOCTL_COM_GET_GPRS_RX_COUNT = muxControlCode(12);
inline constexpr uint32_t IOCTL_COM_GET_DATA_COUNTS = muxControlCode(13);
inline constexpr uint32_t IOCTL_COM_EXECUTE_AT = muxControlCode(14);
inline constexpr uint32_t IOCTL_COM_IS_GPRS_ACTIVE = muxControlCode(15);
inline constexpr uint32_t IOCTL_COM_CANCEL_CRITICAL_ERROR_QUERY = muxControlCode(16);
inline constexpr uint32_t IOCTL_COM_CRITICAL_ERROR_QUERY = muxControlCode(17);
inline constexpr uint32_t IOCTL_MPX_RESET_MODEM = muxControlCode(18);
inline constexpr uint32_t IOCTL_MPX_ENABLE_FLASHING = muxControlCode(19);
inline constexpr uint32_t IOCTL_MPX_DISABLE_FLASHING = muxControlCode(20);
inline constexpr uint32_t IOCTL_MPX_DEVICES_UNMATED = muxControlCode(21);
inline constexpr uint32_t IOCTL_MPX_QUERY_DEVID = muxControlCode(22);

}  // namespace chanmux
