#include "WireMessage.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace hdk::devices {
namespace {

bool sendAll(int fd, const uint8_t* data, size_t size) {
  while (size) {
    ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool receiveAll(int fd, uint8_t* data, size_t size) {
  while (size) {
    ssize_t n = ::recv(fd, data, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool sendMessage(int fd, const WireWriter& message) {
  auto bytes = message.framed();
  return sendAll(fd, bytes.data(), bytes.size());
}

bool receiveMessage(int fd, std::vector<uint8_t>& body) {
  uint8_t header[4];
  if (!receiveAll(fd, header, 4)) return false;
  uint32_t n = header[0] | (header[1] << 8) | (header[2] << 16) | (static_cast<uint32_t>(header[3]) << 24);
  if (n > kMaxWireBody) return false;
  body.resize(n);
  return receiveAll(fd, body.data(), n);
}

}  // namespace hdk::devices
