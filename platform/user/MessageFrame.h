// The datagram that carries a posted or sent message, or a send's reply,
// between the processes of a handheld. Little-endian, laid out explicitly:
//
//   offset size field
//   0      4    kind: 1 post, 2 send, 3 reply, 4 input (pen or key for the
//               window's process to route; message is the input kind)
//   4      4    sender's process id
//   8      8    send id (send and reply; 0 for a post)
//   16     4    window handle
//   20     4    message
//   24     8    wParam
//   32     8    lParam (a reply's result)
//   40     4    payload size P (the copied structure lParam points to; 0: none)
//   44     P    payload
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace hdk::user {

struct MessageFrame {
  enum Kind : uint32_t { Post = 1, Send = 2, Reply = 3, Input = 4 };
  Kind kind = Post;
  uint32_t senderPid = 0;
  uint64_t sendId = 0;
  uint32_t window = 0;
  uint32_t message = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  std::vector<uint8_t> payload;
  bool operator==(const MessageFrame&) const = default;
};

inline constexpr size_t kFrameHeaderSize = 44;
inline constexpr size_t kMaxPayloadSize = 64 * 1024;

std::vector<uint8_t> encodeFrame(const MessageFrame& frame);
// nullopt for a datagram that is cut, too long, or of an unknown kind.
std::optional<MessageFrame> decodeFrame(std::span<const uint8_t> bytes);

}  // namespace hdk::user
