#include "DeviceServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <set>
#include <string>

#include "SocketPath.h"
#include "WireMessage.h"
#include "win32/errors.h"

namespace hdk::devices {
namespace {

// A process counts as ended once it is gone or a zombie waiting for its parent.
bool processEnded(DWORD pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return true;
  std::string line;
  std::getline(stat, line);
  auto close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size()) return true;
  char state = line[close + 2];
  return state == 'Z' || state == 'X';
}

constexpr int kFallbackReapMs = 100;

WireWriter answer(BOOL ok, DWORD error) {
  WireWriter w;
  w.u32(ok ? 1 : 0).u32(ok ? 0 : error);
  return w;
}

}  // namespace

DeviceServer::DeviceServer(DeviceManager& manager) : manager_(manager) {}

DeviceServer::~DeviceServer() { stop(); }

bool DeviceServer::start() {
  listenFd_ = listenOnDeviceSocket();
  if (listenFd_ < 0) return false;
  if (::pipe2(wakeFds_, O_CLOEXEC) != 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  if (::pipe2(newClientFds_, O_CLOEXEC | O_NONBLOCK) != 0) {
    for (int fd : {listenFd_, wakeFds_[0], wakeFds_[1]}) ::close(fd);
    listenFd_ = -1;
    return false;
  }
  acceptThread_ = std::thread([this] { acceptLoop(); });
  reaperThread_ = std::thread([this] { reapLoop(); });
  return true;
}

void DeviceServer::stop() {
  if (listenFd_ < 0) return;
  stopping_ = true;
  char byte = 0;
  [[maybe_unused]] auto ignored = ::write(wakeFds_[1], &byte, 1);
  acceptThread_.join();
  reaperThread_.join();
  std::vector<std::unique_ptr<Client>> clients;
  {
    std::lock_guard lock(mutex_);
    clients.swap(clients_);
  }
  for (auto& c : clients) {
    ::shutdown(c->fd, SHUT_RDWR);
    c->thread.join();
  }
  for (int fd : {listenFd_, wakeFds_[0], wakeFds_[1], newClientFds_[0], newClientFds_[1]}) ::close(fd);
  listenFd_ = -1;
}

void DeviceServer::acceptLoop() {
  while (!stopping_) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) break;
    if (stopping_) break;
    if (!(fds[0].revents & POLLIN)) continue;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ucred peer{};
    socklen_t length = sizeof(peer);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) {
      ::close(fd);
      continue;
    }
    auto client = std::make_unique<Client>();
    client->fd = fd;
    client->processId = static_cast<DWORD>(peer.pid);
    Client* raw = client.get();
    std::lock_guard lock(mutex_);
    // Connections of threads that have ended are joined here, so the list only
    // holds live ones.
    for (auto it = clients_.begin(); it != clients_.end();) {
      if ((*it)->done) {
        (*it)->thread.join();
        it = clients_.erase(it);
      } else {
        ++it;
      }
    }
    clients_.push_back(std::move(client));
    raw->thread = std::thread([this, raw] { serve(*raw); });
    const DWORD pid = raw->processId;
    [[maybe_unused]] auto ignored = ::write(newClientFds_[1], &pid, sizeof pid);
  }
}

// Sleeps until a client process ends (each is watched through a process file
// descriptor) and then closes what it left open. Where the kernel has no
// such descriptors, it looks every kFallbackReapMs instead.
void DeviceServer::reapLoop() {
  std::map<DWORD, int> watched;  // process -> its descriptor
  bool polling = false;
  while (!stopping_) {
    std::vector<pollfd> fds = {{wakeFds_[0], POLLIN, 0}, {newClientFds_[0], POLLIN, 0}};
    for (const auto& [pid, fd] : watched) fds.push_back({fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), polling ? kFallbackReapMs : -1) < 0 && errno != EINTR) break;
    if (stopping_) break;
    bool someEnded = polling;
    for (size_t i = 2; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      someEnded = true;
      ::close(fds[i].fd);
      std::erase_if(watched, [&](const auto& entry) { return entry.second == fds[i].fd; });
    }
    // Processes that connected since: a process that ended meanwhile is
    // reaped at once, as is every one where it cannot be watched.
    DWORD pids[16];
    ssize_t n;
    while ((n = ::read(newClientFds_[0], pids, sizeof pids)) > 0) {
      for (size_t i = 0; i < static_cast<size_t>(n) / sizeof(DWORD); ++i) {
        if (watched.count(pids[i])) continue;
        const int fd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pids[i]), 0));
        if (fd >= 0) {
          watched[pids[i]] = fd;
        } else {
          someEnded = true;
          polling = polling || errno != ESRCH;
        }
      }
    }
    if (someEnded) reapExitedClients();
  }
  for (const auto& [pid, fd] : watched) ::close(fd);
}

void DeviceServer::serve(Client& client) {
  std::vector<uint8_t> body;
  while (receiveMessage(client.fd, body)) {
    auto reply = handle(body, client.processId);
    // A malformed request drops its connection and nothing else.
    if (!reply || !sendMessage(client.fd, *reply)) break;
  }
  ::close(client.fd);
  client.done = true;
}

std::shared_ptr<OpenDevice> DeviceServer::lookUp(uint64_t id, DWORD processId) {
  std::lock_guard lock(mutex_);
  auto it = handles_.find(id);
  // A handle is usable only by the process that opened it.
  if (it == handles_.end() || it->second->processId() != processId) return nullptr;
  return it->second;
}

std::optional<WireWriter> DeviceServer::handle(const std::vector<uint8_t>& body, DWORD processId) {
  WireReader in(body);
  auto op = in.u32();
  auto id = in.u64();
  if (!op || !id) return std::nullopt;
  WireWriter out;
  if (static_cast<WireOp>(*op) == WireOp::Volume) return volumes_.handle(in, processId);
  if (static_cast<WireOp>(*op) == WireOp::Open) {
    auto access = in.u32();
    auto share = in.u32();
    auto name = in.text(64);
    if (!access || !share || !name || !in.atEnd()) return std::nullopt;
    // The handles of a process that has ended are closed before the next
    // open, as the kernel closes them when it ends: a program started again
    // at once after it was killed finds its port free, not taken by itself.
    reapExitedClients();
    auto device = manager_.open(*name, *access, *share, processId);
    if (!device) {
      out = answer(FALSE, GetLastError());
      out.u64(0);
      return out;
    }
    uint64_t newId;
    {
      std::lock_guard lock(mutex_);
      newId = nextId_++;
      handles_[newId] = device;
    }
    out = answer(TRUE, 0);
    out.u64(newId);
    return out;
  }
  if (static_cast<WireOp>(*op) == WireOp::Power) {
    auto suspending = in.u32();
    auto reason = in.u32();
    if (!suspending || !reason || !in.atEnd()) return std::nullopt;
    if (*suspending) manager_.suspend();
    else manager_.resume(static_cast<WakeReason>(*reason));
    out = answer(TRUE, 0);
    return out;
  }
  if (static_cast<WireOp>(*op) == WireOp::Deactivate) {
    // Installers in other processes replace the driver of a card or port.
    auto device = in.u64();
    if (!device || !in.atEnd()) return std::nullopt;
    BOOL ok = manager_.deactivateDevice(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(*device)));
    out = answer(ok, ok ? 0 : GetLastError());
    return out;
  }
  auto device = lookUp(*id, processId);
  switch (static_cast<WireOp>(*op)) {
    case WireOp::Read: {
      auto count = in.u32();
      if (!count || !in.atEnd()) return std::nullopt;
      if (!device || *count > kMaxTransfer) {
        out = answer(FALSE, device ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        out.blob(nullptr, 0);
        return out;
      }
      std::vector<uint8_t> data(*count);
      DWORD done = 0;
      BOOL ok = device->read(data.data(), *count, &done);
      out = answer(ok, GetLastError());
      out.blob(data.data(), done);
      return out;
    }
    case WireOp::Write: {
      auto data = in.blob();
      if (!data || !in.atEnd()) return std::nullopt;
      DWORD done = 0;
      BOOL ok = FALSE;
      if (!device) SetLastError(ERROR_INVALID_HANDLE);
      else ok = device->write(data->data(), static_cast<DWORD>(data->size()), &done);
      out = answer(ok, GetLastError());
      out.u32(done);
      return out;
    }
    case WireOp::IoControl: {
      auto code = in.u32();
      auto data = in.blob();
      auto outSize = in.u32();
      if (!code || !data || !outSize || !in.atEnd()) return std::nullopt;
      if (!device || *outSize > kMaxTransfer) {
        out = answer(FALSE, device ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        out.blob(nullptr, 0);
        return out;
      }
      std::vector<uint8_t> result(*outSize);
      DWORD returned = 0;
      BOOL ok = device->ioControl(*code, data->empty() ? nullptr : data->data(), static_cast<DWORD>(data->size()),
                                  result.empty() ? nullptr : result.data(), *outSize, &returned);
      out = answer(ok, GetLastError());
      out.blob(result.data(), returned);
      return out;
    }
    case WireOp::Seek: {
      auto amount = in.u32();
      auto method = in.u32();
      if (!amount || !method || !in.atEnd()) return std::nullopt;
      DWORD position = device ? device->seek(static_cast<LONG>(*amount), *method) : static_cast<DWORD>(-1);
      out = answer(TRUE, 0);
      out.u32(position);
      return out;
    }
    case WireOp::Close: {
      if (!in.atEnd()) return std::nullopt;
      {
        std::lock_guard lock(mutex_);
        if (device) handles_.erase(*id);
      }
      BOOL ok = FALSE;
      if (!device) SetLastError(ERROR_INVALID_HANDLE);
      else ok = device->close();
      out = answer(ok, GetLastError());
      return out;
    }
    default:
      return std::nullopt;
  }
}

void DeviceServer::reapExitedClients() {
  // Closes already under way (a driver's close may wait for the calls that
  // the ended process left running) are waited for.
  std::lock_guard reaping(reapMutex_);
  std::vector<std::shared_ptr<OpenDevice>> orphans;
  std::set<DWORD> ended;
  for (DWORD pid : volumes_.owners())
    if (processEnded(pid)) ended.insert(pid);
  volumes_.closeFilesOf(ended);
  {
    std::lock_guard lock(mutex_);
    for (auto& [id, device] : handles_) {
      DWORD pid = device->processId();
      if (pid != static_cast<DWORD>(::getpid()) && !ended.count(pid) && processEnded(pid)) ended.insert(pid);
    }
    for (auto it = handles_.begin(); it != handles_.end();) {
      if (ended.count(it->second->processId())) {
        orphans.push_back(it->second);
        it = handles_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& device : orphans) device->closeForExitedProcess();
}

}  // namespace hdk::devices
