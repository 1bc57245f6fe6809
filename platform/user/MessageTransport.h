// Carries posted and sent messages to the windows of other processes of the
// handheld, and the replies back. Every process that has windows or waits for
// a reply listens on one datagram socket in the abstract namespace, named
// after the handheld's directory and the process id, so a socket vanishes
// with its process and two handhelds never meet.
#pragma once

#include <cstdint>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "MessageFrame.h"
#include "MessageQueue.h"

namespace hdk::user {

class MessageTransport {
 public:
  static MessageTransport& instance();

  // Makes sure this process listens for the current handheld.
  void listen();
  // False when the process is gone or does not listen.
  bool post(uint32_t pid, HWND window, UINT message, WPARAM wParam, LPARAM lParam, const Payload& payload);
  // Input for a window of that process to route (a frame of kind Input).
  bool input(uint32_t pid, HWND window, uint32_t kind, uint64_t wParam, int64_t lParam);
  // Sends and waits (handling sends to this thread meanwhile) for the reply;
  // 0 when the process is gone.
  LRESULT send(uint32_t pid, HWND window, UINT message, WPARAM wParam, LPARAM lParam, const Payload& payload);

 private:
  MessageTransport();
  bool deliver(uint32_t pid, const MessageFrame& frame);
  void receive();
  void handle(MessageFrame frame);
  // Whether a frame that came before now may still be on its way to its
  // waiter: unread on a socket or being handled.
  bool framesInFlight();

  std::mutex mutex_;
  std::atomic<int> handling_{0};
  std::string device_;             // the handheld the newest socket listens for
  std::vector<int> listening_;     // one socket per handheld this process has known
  int sending_ = -1;
  // Wakes the listening thread when a socket joins, so that frames already
  // sent to it are taken at once.
  int joined_ = -1;
  uint64_t nextSendId_ = 1;
  std::map<uint64_t, std::shared_ptr<PendingReply>> pending_;
};

}  // namespace hdk::user
