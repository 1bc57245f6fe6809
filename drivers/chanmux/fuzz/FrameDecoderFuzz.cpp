// The octets of the multiplexer's line as they come from the modem: frames,
// and the control channel's messages in them. Oracles: the frames found do not
// depend on how the octets are split between reads; a valid frame encodes back
// to the very octets it was found in; a control message never reaches past
// its frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "ControlMessage.h"
#include "FrameDecoder.h"
#include "FrameEncoder.h"

namespace {

struct Found {
  uint8_t address;
  uint8_t control;
  std::vector<uint8_t> information;
  bool valid;
  bool operator==(const Found&) const = default;
};

class Recorder : public chanmux::FrameSink {
 public:
  void frameReceived(const chanmux::ReceivedFrame& frame) override {
    found.push_back({frame.address, frame.control, {frame.information.begin(), frame.information.end()}, frame.valid()});
    if (frame.valid() && frame.dlci() == chanmux::kControlDlci) {
      chanmux::ControlMessageReader reader(frame.information);
      while (auto message = reader.next()) {
        const uint8_t* end = frame.information.data() + frame.information.size();
        if (message->value.data() + message->value.size() > end) std::abort();
      }
    }
  }
  std::vector<Found> found;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first octet chooses where the second read begins.
  const size_t split = 1 + data[0] % size;
  std::span<const uint8_t> line(data + 1, size - 1);

  Recorder whole;
  chanmux::FrameDecoder wholeDecoder(whole);
  wholeDecoder.push(line);

  Recorder pieces;
  chanmux::FrameDecoder piecesDecoder(pieces);
  const size_t first = std::min(split - 1, line.size());
  piecesDecoder.push(line.first(first));
  for (size_t i = first; i < line.size(); ++i) piecesDecoder.push(line.subspan(i, 1));

  if (whole.found != pieces.found) std::abort();
  for (const Found& frame : whole.found) {
    if (!frame.valid || frame.information.size() > chanmux::kMaxInformation) continue;
    // The encoder adds EA itself; with it set in the address, the frame is the same.
    std::vector<uint8_t> encoded = chanmux::encodeFrame(frame.address & 0xFE, frame.control, frame.information);
    Recorder again;
    chanmux::FrameDecoder againDecoder(again);
    againDecoder.push(encoded);
    if (again.found.size() != 1 || !(again.found[0] == frame)) std::abort();
  }
  return 0;
}
