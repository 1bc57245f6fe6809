/*
 * Carries message frames between processes: one unbound datagram socket sends them, and a detached
 * thread polls the listening sockets, decodes what arrives and passes it on. Posts and sends go to
 * the addressed window's queue, input goes to routing, and a reply goes to the send waiting under
 * its id. A send registers its pending reply before its frame leaves, then waits on the calling
 * thread's queue. mutex_ guards the device, the socket list, the send ids and the pending replies,
 * and is released before a frame is sent or a reply awaited.
 */
#include "MessageTransport.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <thread>

#include "InputRouting.h"
#include "SharedWindows.h"
#include "WindowManager.h"
#include "hdk/Device.h"

namespace hdk::user {
namespace {

sockaddr_un addressOf(const std::string& device, uint32_t pid, socklen_t& length) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  char name[96];
  int n = std::snprintf(name, sizeof name, "hdk-user-%016zx-%u", std::hash<std::string>{}(device), pid);
  // A leading zero byte puts the name in the abstract namespace.
  std::memcpy(address.sun_path + 1, name, static_cast<size_t>(n));
  // The length ends right after the name because trailing zeros would count as part of an abstract
  // name. With pid 1234 the name has 9 + 16 + 1 + 4 = 30 characters, so the length is the offset
  // of sun_path plus 31.
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<size_t>(n));
  return address;
}

}  // namespace

MessageTransport& MessageTransport::instance() {
  // Never destroyed: its listening thread runs until the process ends.
  static auto* transport = new MessageTransport;
  return *transport;
}

MessageTransport::MessageTransport() {
  sending_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  joined_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // Started last, since receive() uses joined_ from its first round.
  std::thread([this] { receive(); }).detach();
}

void MessageTransport::listen() {
  std::string device = deviceDirectory().string();
  std::lock_guard lock(mutex_);
  if (device == device_) return;
  int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  socklen_t length = 0;
  sockaddr_un address = addressOf(device, static_cast<uint32_t>(::getpid()), length);
  // Going back to an earlier handheld ends here: its name is still bound by this process's own
  // open socket, which keeps receiving.
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
    if (fd >= 0) ::close(fd);
    return;
  }
  // Sockets of handhelds this process knew before stay open: closing one
  // under the listening thread could hand its number to an unrelated file.
  listening_.push_back(fd);
  device_ = device;
  // receive() may be in a poll that began without the new socket; this count ends it, and the next
  // round includes the socket.
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(joined_, &one, sizeof one);
}

bool MessageTransport::deliver(uint32_t pid, const MessageFrame& frame) {
  socklen_t length = 0;
  sockaddr_un address = addressOf(deviceDirectory().string(), pid, length);
  auto bytes = encodeFrame(frame);
  return ::sendto(sending_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address), length) ==
         static_cast<ssize_t>(bytes.size());
}

bool MessageTransport::post(uint32_t pid, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                            const Payload& payload) {
  // A payload replaces lParam, whose pointer would mean nothing in the receiving process.
  MessageFrame frame{MessageFrame::Post, static_cast<uint32_t>(::getpid()), 0, handleValue(window), message,
                     wParam, payload ? 0 : lParam, payload ? *payload : std::vector<uint8_t>{}};
  return deliver(pid, frame);
}

bool MessageTransport::input(uint32_t pid, HWND window, uint32_t kind, uint64_t wParam, int64_t lParam) {
  return deliver(pid, MessageFrame{MessageFrame::Input, static_cast<uint32_t>(::getpid()), 0, handleValue(window), kind,
                                   wParam, lParam, {}});
}

LRESULT MessageTransport::send(uint32_t pid, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                               const Payload& payload) {
  listen();  // the reply comes to this process's socket
  auto reply = std::make_shared<PendingReply>();
  reply->waiter = MessageQueue::current();
  uint64_t id;
  {
    std::lock_guard lock(mutex_);
    // Registered before the frame leaves, as the reply may arrive on the listening thread before
    // deliver() returns.
    id = nextSendId_++;
    pending_[id] = reply;
  }
  MessageFrame frame{MessageFrame::Send, static_cast<uint32_t>(::getpid()), id, handleValue(window), message,
                     wParam, payload ? 0 : lParam, payload ? *payload : std::vector<uint8_t>{}};
  LRESULT result = 0;
  // A process may reply and end at once: its reply is still awaited while
  // a frame it sent has not reached this thread.
  if (deliver(pid, frame))
    result = reply->waiter->waitForReply(reply, [this, pid] { return processIsAlive(pid) || framesInFlight(); });
  std::lock_guard lock(mutex_);
  // A reply that comes after this finds no entry and is dropped by handle().
  pending_.erase(id);
  return result;
}

void MessageTransport::receive() {
  // One byte more than the largest frame, so a longer datagram is not cut to a size that could
  // pass for a valid one.
  std::vector<uint8_t> buffer(kFrameHeaderSize + kMaxPayloadSize + 1);
  for (;;) {
    std::vector<pollfd> fds{{joined_, POLLIN, 0}};
    {
      std::lock_guard lock(mutex_);
      for (int fd : listening_) fds.push_back({fd, POLLIN, 0});
    }
    if (::poll(fds.data(), fds.size(), -1) <= 0) continue;
    if (fds[0].revents & POLLIN) {
      // Reading resets the counter; left set, it would make each later poll return at once.
      uint64_t count = 0;
      [[maybe_unused]] const ssize_t drained = ::read(joined_, &count, sizeof count);
    }
    for (const auto& p : fds) {
      if (p.fd == joined_ || !(p.revents & POLLIN)) continue;
      // Raised before recv: once the datagram is off the socket, this count is what tells
      // framesInFlight() that its reply may not have reached the waiter.
      ++handling_;
      ssize_t n = ::recv(p.fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
      // A datagram that is not a frame (cut, oversized, foreign) is dropped.
      if (n > 0) {
        if (auto frame = decodeFrame({buffer.data(), static_cast<size_t>(n)})) handle(std::move(*frame));
      }
      --handling_;
    }
  }
}

bool MessageTransport::framesInFlight() {
  if (handling_ > 0) return true;
  std::lock_guard lock(mutex_);
  for (int fd : listening_) {
    int unread = 0;
    if (::ioctl(fd, FIONREAD, &unread) == 0 && unread > 0) return true;
  }
  return false;
}

void MessageTransport::handle(MessageFrame frame) {
  if (frame.kind == MessageFrame::Reply) {
    std::shared_ptr<PendingReply> reply;
    {
      std::lock_guard lock(mutex_);
      auto found = pending_.find(frame.sendId);
      if (found == pending_.end()) return;
      reply = found->second;
    }
    MessageQueue::finish(reply, static_cast<LRESULT>(frame.lParam));
    return;
  }
  HWND handle = windowOf(frame.window);
  auto window = WindowManager::instance().find(handle);
  if (frame.kind == MessageFrame::Input) {
    if (window) receiveInput(handle, static_cast<InputKind>(frame.message), frame.wParam, frame.lParam);
    return;
  }
  Payload payload = frame.payload.empty() ? nullptr : std::make_shared<std::vector<uint8_t>>(frame.payload);
  if (frame.kind == MessageFrame::Post) {
    if (window) {
      window->queue->post(MSG{handle, frame.message, static_cast<WPARAM>(frame.wParam),
                              static_cast<LPARAM>(frame.lParam), 0, {0, 0}},
                          std::move(payload));
    }
    return;
  }
  uint32_t sender = frame.senderPid;
  uint64_t id = frame.sendId;
  // The id lets the sender find its pending reply, and the result travels in lParam.
  auto answer = [this, sender, id](LRESULT result) {
    deliver(sender, MessageFrame{MessageFrame::Reply, static_cast<uint32_t>(::getpid()), id, 0, 0, 0,
                                 static_cast<int64_t>(result), {}});
  };
  if (!window) {
    // Answered at once: the sender would otherwise go on waiting for as long as this process
    // lives.
    answer(0);
    return;
  }
  window->queue->deliverSent(std::make_shared<SentMessage>(SentMessage{
      handle, frame.message, static_cast<WPARAM>(frame.wParam), static_cast<LPARAM>(frame.lParam),
      std::move(payload), answer}));
}

}  // namespace hdk::user
