#include "NetworkControl.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "hdk/Device.h"

namespace roadtest {

std::string network(const std::string& command) {
  const std::string path = (hdk::deviceDirectory() / "run" / "modem.control").string();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return {};
  std::strcpy(address.sun_path, path.c_str());
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return {};
  std::string answer;
  const std::string line = command + "\n";
  if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::write(socket, line.data(), line.size()) == static_cast<ssize_t>(line.size())) {
    char c = 0;
    while (::read(socket, &c, 1) == 1 && c != '\n') answer += c;
  }
  ::close(socket);
  return answer;
}

}  // namespace roadtest
