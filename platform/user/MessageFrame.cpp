#include "MessageFrame.h"

namespace hdk::user {
namespace {

void put(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t get(std::span<const uint8_t> bytes, size_t at, int size) {
  uint64_t value = 0;
  for (int i = 0; i < size; ++i) value |= static_cast<uint64_t>(bytes[at + i]) << (8 * i);
  return value;
}

}  // namespace

std::vector<uint8_t> encodeFrame(const MessageFrame& frame) {
  std::vector<uint8_t> out;
  out.reserve(kFrameHeaderSize + frame.payload.size());
  put(out, frame.kind, 4);
  put(out, frame.senderPid, 4);
  put(out, frame.sendId, 8);
  put(out, frame.window, 4);
  put(out, frame.message, 4);
  put(out, frame.wParam, 8);
  put(out, static_cast<uint64_t>(frame.lParam), 8);
  put(out, frame.payload.size(), 4);
  out.insert(out.end(), frame.payload.begin(), frame.payload.end());
  return out;
}

std::optional<MessageFrame> decodeFrame(std::span<const uint8_t> bytes) {
  if (bytes.size() < kFrameHeaderSize) return std::nullopt;
  MessageFrame frame;
  auto kind = static_cast<uint32_t>(get(bytes, 0, 4));
  if (kind < MessageFrame::Post || kind > MessageFrame::Input) return std::nullopt;
  frame.kind = static_cast<MessageFrame::Kind>(kind);
  frame.senderPid = static_cast<uint32_t>(get(bytes, 4, 4));
  frame.sendId = get(bytes, 8, 8);
  frame.window = static_cast<uint32_t>(get(bytes, 16, 4));
  frame.message = static_cast<uint32_t>(get(bytes, 20, 4));
  frame.wParam = get(bytes, 24, 8);
  frame.lParam = static_cast<int64_t>(get(bytes, 32, 8));
  uint64_t size = get(bytes, 40, 4);
  if (size > kMaxPayloadSize || kFrameHeaderSize + size != bytes.size()) return std::nullopt;
  frame.payload.assign(bytes.begin() + kFrameHeaderSize, bytes.end());
  return frame;
}

}  // namespace hdk::user
