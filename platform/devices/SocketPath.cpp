#include "SocketPath.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "hdk/Device.h"

namespace hdk::devices {
namespace {

struct FolderAddress {
  int folder = -1;
  sockaddr_un address{};
  ~FolderAddress() {
    if (folder >= 0) ::close(folder);
  }
};

bool makeAddress(FolderAddress& out, const std::filesystem::path& handheld, const char* name) {
  auto folder = handheld / "run";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  out.folder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (out.folder < 0) return false;
  out.address.sun_family = AF_UNIX;
  std::snprintf(out.address.sun_path, sizeof(out.address.sun_path), "/proc/self/fd/%d/%s", out.folder, name);
  return true;
}

}  // namespace

int listenOnDeviceSocket() { return listenOnHandheldSocket(hdk::deviceDirectory(), "devices.sock"); }

int connectToDeviceSocket() { return connectToHandheldSocket(hdk::deviceDirectory(), "devices.sock"); }

int listenOnHandheldSocket(const std::filesystem::path& handheld, const char* name) {
  FolderAddress a;
  if (!makeAddress(a, handheld, name)) return -1;
  ::unlinkat(a.folder, name, 0);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a.address), sizeof(a.address)) != 0 || ::listen(fd, 64) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int connectToHandheldSocket(const std::filesystem::path& handheld, const char* name) {
  FolderAddress a;
  if (!makeAddress(a, handheld, name)) return -1;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a.address), sizeof(a.address)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace hdk::devices
