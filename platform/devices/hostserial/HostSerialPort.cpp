#include "HostSerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "hdk/Clock.h"
#include "hdk/Text.h"
#include "win32/errors.h"
#include "win32/kernel.h"

namespace hdk::devices {
namespace {

struct BaudRate {
  DWORD rate;
  speed_t speed;
};
constexpr BaudRate kBaudRates[] = {{1200, B1200},     {2400, B2400},     {4800, B4800},   {9600, B9600},
                                   {19200, B19200},   {38400, B38400},   {57600, B57600}, {115200, B115200},
                                   {230400, B230400}, {460800, B460800}};

bool give(const void* data, DWORD size, BYTE* out, DWORD outSize, DWORD* returned) {
  if (!out || outSize < size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::memcpy(out, data, size);
  if (returned) *returned = size;
  return true;
}

DWORD errnoToError(int error) {
  switch (error) {
    case ENOTTY:
    case EINVAL:
    case ENOTSUP:
      return ERROR_NOT_SUPPORTED;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    default:
      return ERROR_GEN_FAILURE;
  }
}

}  // namespace

HostSerialPort::~HostSerialPort() { close(); }

bool HostSerialPort::open() {
  fd_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_OPEN_FAILED);
    return false;
  }
  if (::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    ::close(fd_);
    fd_ = -1;
    SetLastError(ERROR_OPEN_FAILED);
    return false;
  }
  // The platform's default line: 115200 8N1, binary, DTR on, RTS handshake.
  dcb_.DCBlength = sizeof(DCB);
  dcb_.BaudRate = CBR_115200;
  dcb_.fBinary = 1;
  dcb_.fDtrControl = DTR_CONTROL_ENABLE;
  dcb_.fRtsControl = RTS_CONTROL_HANDSHAKE;
  dcb_.ByteSize = 8;
  dcb_.XonChar = 0x11;
  dcb_.XoffChar = 0x13;
  timeouts_ = {250, 10, 100, 0, 0};
  applyState(dcb_);
  return true;
}

void HostSerialPort::close() {
  if (fd_ >= 0) ::close(fd_);
  for (int& fd : wakePipe_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  fd_ = -1;
}

void HostSerialPort::wake() {
  char byte = 0;
  [[maybe_unused]] auto ignored = ::write(wakePipe_[1], &byte, 1);
}

bool HostSerialPort::applyState(const DCB& dcb) {
  termios t{};
  if (::tcgetattr(fd_, &t) != 0) return false;
  ::cfmakeraw(&t);
  speed_t speed = 0;
  for (auto& b : kBaudRates)
    if (b.rate == dcb.BaudRate) speed = b.speed;
  if (!speed) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  ::cfsetispeed(&t, speed);
  ::cfsetospeed(&t, speed);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  switch (dcb.ByteSize) {
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    case 8: t.c_cflag |= CS8; break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
  }
  if (dcb.Parity == ODDPARITY) t.c_cflag |= PARENB | PARODD;
  if (dcb.Parity == EVENPARITY) t.c_cflag |= PARENB;
  if (dcb.StopBits == TWOSTOPBITS) t.c_cflag |= CSTOPB;
  if (dcb.fOutxCtsFlow || dcb.fRtsControl == RTS_CONTROL_HANDSHAKE) t.c_cflag |= CRTSCTS;
  t.c_cflag |= CLOCAL | CREAD;
  if (::tcsetattr(fd_, TCSANOW, &t) != 0) {
    SetLastError(errnoToError(errno));
    return false;
  }
  return true;
}

DWORD HostSerialPort::read(void* buffer, DWORD count) {
  COMMTIMEOUTS t;
  {
    std::lock_guard lock(mutex_);
    t = timeouts_;
  }
  // MAXDWORD interval with no totals: return at once with what is there.
  bool immediate = t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == 0 &&
                   t.ReadTotalTimeoutConstant == 0;
  bool hasTotal = t.ReadTotalTimeoutMultiplier != MAXDWORD &&
                  (t.ReadTotalTimeoutConstant != 0 || t.ReadTotalTimeoutMultiplier != 0);
  bool hasInterval = t.ReadIntervalTimeout != 0 && t.ReadIntervalTimeout != MAXDWORD;
  uint64_t totalDeadline = hasTotal ? hdk::clock::now() + t.ReadTotalTimeoutConstant +
                                          uint64_t{count} * t.ReadTotalTimeoutMultiplier
                                    : hdk::clock::kNoDeadline;
  uint64_t intervalDeadline = hdk::clock::kNoDeadline;
  DWORD got = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  while (got < count) {
    ssize_t n = ::read(fd_, out + got, count - got);
    if (n > 0) {
      got += static_cast<DWORD>(n);
      if (hasInterval) intervalDeadline = hdk::clock::now() + t.ReadIntervalTimeout;
      continue;
    }
    // A pseudo-terminal whose other side is closed reads EIO: nothing yet.
    if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO) {
      SetLastError(errnoToError(errno));
      return static_cast<DWORD>(-1);
    }
    if (immediate) break;
    uint64_t now = hdk::clock::now();
    if (now >= totalDeadline || now >= intervalDeadline) break;
    // Short host slices, so the layer's clock (scaled or stepped) decides the end.
    pollfd p{fd_, POLLIN, 0};
    ::poll(&p, 1, 20);
  }
  return got;
}

DWORD HostSerialPort::write(const void* buffer, DWORD count) {
  auto* in = static_cast<const uint8_t*>(buffer);
  DWORD sent = 0;
  while (sent < count) {
    ssize_t n = ::write(fd_, in + sent, count - sent);
    if (n > 0) {
      sent += static_cast<DWORD>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) {
      SetLastError(errnoToError(errno));
      return static_cast<DWORD>(-1);
    }
    pollfd p{fd_, POLLOUT, 0};
    ::poll(&p, 1, 50);
  }
  return sent;
}

BOOL HostSerialPort::waitOnMask(BYTE* out, DWORD outSize, DWORD* returned) {
  unsigned generation = maskGeneration_.load();
  DWORD mask = mask_.load();
  if (mask == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD events = 0;
  while (events == 0) {
    pollfd p[2] = {{fd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    ::poll(p, 2, 100);
    if (p[1].revents & POLLIN) {
      char drain[16];
      while (::read(wakePipe_[0], drain, sizeof(drain)) > 0) {
      }
    }
    // A changed mask ends the wait with no event.
    if (maskGeneration_.load() != generation) break;
    if ((p[0].revents & POLLIN) && (mask & EV_RXCHAR)) events |= EV_RXCHAR;
  }
  return give(&events, sizeof(events), out, outSize, returned);
}

BOOL HostSerialPort::modemLines(unsigned long request, int bits) {
  if (::ioctl(fd_, request, &bits) != 0) {
    SetLastError(errnoToError(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL HostSerialPort::ioControl(DWORD code, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize, DWORD* returned) {
  auto needIn = [&](DWORD size) {
    if (!in || inSize < size) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    return true;
  };
  switch (code) {
    case IOCTL_SERIAL_SET_DCB: {
      if (!needIn(sizeof(DCB))) return FALSE;
      DCB dcb;
      std::memcpy(&dcb, in, sizeof(DCB));
      if (!applyState(dcb)) return FALSE;
      std::lock_guard lock(mutex_);
      dcb_ = dcb;
      return TRUE;
    }
    case IOCTL_SERIAL_GET_DCB: {
      std::lock_guard lock(mutex_);
      return give(&dcb_, sizeof(DCB), out, outSize, returned);
    }
    case IOCTL_SERIAL_SET_TIMEOUTS: {
      if (!needIn(sizeof(COMMTIMEOUTS))) return FALSE;
      std::lock_guard lock(mutex_);
      std::memcpy(&timeouts_, in, sizeof(COMMTIMEOUTS));
      return TRUE;
    }
    case IOCTL_SERIAL_GET_TIMEOUTS: {
      std::lock_guard lock(mutex_);
      return give(&timeouts_, sizeof(COMMTIMEOUTS), out, outSize, returned);
    }
    case IOCTL_SERIAL_SET_WAIT_MASK: {
      if (!needIn(4)) return FALSE;
      DWORD mask;
      std::memcpy(&mask, in, 4);
      mask_ = mask;
      maskGeneration_++;
      wake();
      return TRUE;
    }
    case IOCTL_SERIAL_GET_WAIT_MASK: {
      DWORD mask = mask_.load();
      return give(&mask, 4, out, outSize, returned);
    }
    case IOCTL_SERIAL_WAIT_ON_MASK:
      return waitOnMask(out, outSize, returned);
    case IOCTL_SERIAL_PURGE: {
      if (!needIn(4)) return FALSE;
      DWORD flags;
      std::memcpy(&flags, in, 4);
      int queue = (flags & (PURGE_RXCLEAR | PURGE_RXABORT)) && (flags & (PURGE_TXCLEAR | PURGE_TXABORT)) ? TCIOFLUSH
                  : (flags & (PURGE_RXCLEAR | PURGE_RXABORT))                                          ? TCIFLUSH
                                                                                                       : TCOFLUSH;
      ::tcflush(fd_, queue);
      return TRUE;
    }
    case IOCTL_SERIAL_GET_COMMSTATUS: {
      SERIAL_DEV_STATUS status{};
      int n = 0;
      if (::ioctl(fd_, FIONREAD, &n) == 0) status.ComStat.cbInQue = static_cast<DWORD>(n);
      if (::ioctl(fd_, TIOCOUTQ, &n) == 0) status.ComStat.cbOutQue = static_cast<DWORD>(n);
      return give(&status, sizeof(status), out, outSize, returned);
    }
    case IOCTL_SERIAL_GET_MODEMSTATUS: {
      int lines = 0;
      if (::ioctl(fd_, TIOCMGET, &lines) != 0) {
        SetLastError(errnoToError(errno));
        return FALSE;
      }
      DWORD status = ((lines & TIOCM_CTS) ? MS_CTS_ON : 0) | ((lines & TIOCM_DSR) ? MS_DSR_ON : 0) |
                     ((lines & TIOCM_RI) ? MS_RING_ON : 0) | ((lines & TIOCM_CD) ? MS_RLSD_ON : 0);
      return give(&status, 4, out, outSize, returned);
    }
    case IOCTL_SERIAL_SET_DTR: return modemLines(TIOCMBIS, TIOCM_DTR);
    case IOCTL_SERIAL_CLR_DTR: return modemLines(TIOCMBIC, TIOCM_DTR);
    case IOCTL_SERIAL_SET_RTS: return modemLines(TIOCMBIS, TIOCM_RTS);
    case IOCTL_SERIAL_CLR_RTS: return modemLines(TIOCMBIC, TIOCM_RTS);
    case IOCTL_SERIAL_SET_BREAK_ON:
      if (::ioctl(fd_, TIOCSBRK) != 0) {
        SetLastError(errnoToError(errno));
        return FALSE;
      }
      return TRUE;
    case IOCTL_SERIAL_SET_BREAK_OFF:
      if (::ioctl(fd_, TIOCCBRK) != 0) {
        SetLastError(errnoToError(errno));
        return FALSE;
      }
      return TRUE;
    case IOCTL_SERIAL_SET_QUEUE_SIZE:
      return needIn(sizeof(SERIAL_QUEUE_SIZES)) ? TRUE : FALSE;
    case IOCTL_SERIAL_IMMEDIATE_CHAR:
      if (!needIn(1)) return FALSE;
      return write(in, 1) == 1 ? TRUE : FALSE;
    case IOCTL_SERIAL_GET_PROPERTIES: {
      COMMPROP p{};
      p.wPacketLength = sizeof(COMMPROP);
      p.wPacketVersion = 0xFFFF;
      p.dwServiceMask = 1;
      p.dwMaxTxQueue = 16;
      p.dwMaxRxQueue = 16;
      p.dwMaxBaud = 0x20000;
      p.dwProvSubType = 1;
      p.wSettableData = 15;
      return give(&p, sizeof(p), out, outSize, returned);
    }
    case IOCTL_PSL_NOTIFY:
      return TRUE;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}

}  // namespace hdk::devices
