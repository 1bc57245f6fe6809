#include <gtest/gtest.h>

#include "Fcs.h"
#include "Fcs27010.h"
#include "FrameDecoder.h"
#include "FrameEncoder.h"

namespace chanmux {
namespace {

using testing::bytes;
using testing::concat;
using testing::fcs27010;
using testing::text;

TEST(Fcs, MatchesTheShiftRegisterAndKnownFrames) {
  struct Case {
    std::vector<uint8_t> covered;
    uint8_t fcs;
  };
  const Case cases[] = {
      {bytes({0x03, 0x3F, 0x01}), 0x1C},  // SABM DLCI 0
      {bytes({0x03, 0x73, 0x01}), 0xD7},  // UA DLCI 0
      {bytes({0x03, 0x53, 0x01}), 0xFD},  // DISC DLCI 0
      {bytes({0x03, 0x1F, 0x01}), 0x36},  // DM DLCI 0
      {bytes({0x07, 0x3F, 0x01}), 0xDE},  // SABM DLCI 1
      {bytes({0x27, 0x3F, 0x01}), 0x0B},  // SABM DLCI 9
      {bytes({0x47, 0x3F, 0x01}), 0xB5},  // SABM DLCI 17
      {bytes({0xA7, 0x3F, 0x01}), 0xDD},  // SABM DLCI 41
      {bytes({0xC7, 0x3F, 0x01}), 0x63},  // SABM DLCI 49
      {bytes({0xA3, 0xEF, 0x05}), 0xF1},  // the modem's crash-restart frame
      // The complement of CRC-8/ROHC's published check value 0xD0.
      {text("123456789"), 0x2F},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fcs27010(c.covered), c.fcs);
    EXPECT_EQ(frameCheckSequence(c.covered), c.fcs);
    std::vector<uint8_t> withFcs = c.covered;
    withFcs.push_back(c.fcs);
    EXPECT_EQ(fcsUpdate(kFcsInitial, withFcs), kFcsGood);
  }
}

TEST(FrameEncoder, BuildsFramesAsTheInitiatorSendsThem) {
  struct Case {
    uint8_t address;
    uint8_t control;
    std::vector<uint8_t> information;
    std::vector<uint8_t> frame;
  };
  const Case cases[] = {
      {0x02, 0x3F, {}, bytes({0xF9, 0x03, 0x3F, 0x01, 0x1C, 0xF9})},  // SABM DLCI 0, command
      {0x02, 0x53, {}, bytes({0xF9, 0x03, 0x53, 0x01, 0xFD, 0xF9})},  // DISC DLCI 0
      {0x24, 0x73, {}, bytes({0xF9, 0x25, 0x73, 0x01, fcs27010(bytes({0x25, 0x73, 0x01})), 0xF9})},  // UA, response
      {0x26, 0xEF, text("AT\r"), bytes({0xF9, 0x27, 0xEF, 0x07, 0x41, 0x54, 0x0D, 0x06, 0xF9})},
      {0x02, 0xEF, bytes({0xE3, 0x07, 0x27, 0x8D, 0x01}),
       bytes({0xF9, 0x03, 0xEF, 0x0B, 0xE3, 0x07, 0x27, 0x8D, 0x01, 0x18, 0xF9})},  // MSC for DLCI 9
      // UI protects its information, UIH only the header.
      {0x26, 0x03, text("AB"),
       bytes({0xF9, 0x27, 0x03, 0x05, 0x41, 0x42, fcs27010(bytes({0x27, 0x03, 0x05, 0x41, 0x42})), 0xF9})},
      {0x26, 0xEF, {}, bytes({0xF9, 0x27, 0xEF, 0x01, fcs27010(bytes({0x27, 0xEF, 0x01})), 0xF9})},
  };
  for (const auto& c : cases) EXPECT_EQ(encodeFrame(c.address, c.control, c.information), c.frame);
}

TEST(FrameEncoder, FramesAtMost127Octets) {
  const std::vector<uint8_t> data(200, 0x55);
  const auto frame = encodeFrame(0x26, 0xEF, data);
  ASSERT_EQ(frame.size(), 127u + 6);
  EXPECT_EQ(frame[3], 0xFF);  // 127 << 1 | EA
  EXPECT_EQ(frame[131], fcs27010(bytes({0x27, 0xEF, 0xFF})));
}

struct Recorded {
  uint8_t address;
  uint8_t control;
  std::vector<uint8_t> information;
  bool valid;
  bool operator==(const Recorded&) const = default;
};

class RecordingSink : public FrameSink {
 public:
  void frameReceived(const ReceivedFrame& f) override {
    frames.push_back({f.address, f.control, {f.information.begin(), f.information.end()}, f.valid()});
  }
  void wakeUpFlagsReceived() override { ++wakeUps; }
  std::vector<Recorded> validFrames() const {
    std::vector<Recorded> out;
    for (const auto& f : frames)
      if (f.valid) out.push_back(f);
    return out;
  }
  std::vector<Recorded> frames;
  int wakeUps = 0;
};

const std::vector<uint8_t> kUaDlci0 = bytes({0xF9, 0x03, 0x73, 0x01, 0xD7, 0xF9});
const Recorded kUaDlci0Frame{0x03, 0x73, {}, true};
const std::vector<uint8_t> kOkOnDlci9 = bytes({0xF9, 0x25, 0xEF, 0x0D, 0x0D, 0x0A, 0x4F, 0x4B, 0x0D, 0x0A, 0x8A, 0xF9});
const Recorded kOkOnDlci9Frame{0x25, 0xEF, text("\r\nOK\r\n"), true};

struct StreamCase {
  const char* name;
  std::vector<uint8_t> stream;
  std::vector<Recorded> expected;
};

std::vector<StreamCase> streamCases() {
  // UIH on DLCI 49 (modem side, C/R 0) with 12 octets has the FCS 0xF9.
  const std::vector<uint8_t> twelve = bytes({0xF9, 0xF9, 0xF9, 0xF9, 1, 2, 3, 4, 5, 6, 7, 8});
  const std::vector<uint8_t> fcsIsFlag = concat({bytes({0xF9, 0xC5, 0xEF, 0x19}), twelve, bytes({0xF9, 0xF9})});
  return {
      {"UA from the responder", kUaDlci0, {kUaDlci0Frame}},
      {"C/R set on data from the modem is accepted too",
       bytes({0xF9, 0x27, 0xEF, 0x07, 0x41, 0x54, 0x0D, 0x06, 0xF9}),
       {{0x27, 0xEF, text("AT\r"), true}}},
      {"closing flag opens the next frame", concat({kUaDlci0, std::vector<uint8_t>(kOkOnDlci9.begin() + 1, kOkOnDlci9.end())}),
       {kUaDlci0Frame, kOkOnDlci9Frame}},
      {"FCS and information equal to the flag", concat({fcsIsFlag, kUaDlci0}),
       {{0xC5, 0xEF, twelve, true}, kUaDlci0Frame}},
      {"zero-length UIH", bytes({0xF9, 0x27, 0xEF, 0x01, fcs27010(bytes({0x27, 0xEF, 0x01})), 0xF9}),
       {{0x27, 0xEF, {}, true}}},
      {"garbage between frames", concat({kUaDlci0, text("\r\nOK\r\nAT"), kOkOnDlci9, text("xyz"), kUaDlci0}),
       {kUaDlci0Frame, kOkOnDlci9Frame, kUaDlci0Frame}},
      {"bad FCS delivers nothing", concat({bytes({0xF9, 0x25, 0xEF, 0x0D, 0x0D, 0x0A, 0x4F, 0x4B, 0x0D, 0x0A, 0x8B, 0xF9}), kUaDlci0}),
       {kUaDlci0Frame}},
      // The length says 5 octets but the frame ends after 3: the octets taken
      // for it are searched again and the next frame is still found.
      {"length longer than the frame", concat({bytes({0xF9, 0x25, 0xEF, 0x0B, 0x41, 0x42, 0x43, fcs27010(bytes({0x25, 0xEF, 0x0B}))}), kUaDlci0}),
       {kUaDlci0Frame}},
      {"two-octet length refused", concat({bytes({0xF9, 0x25, 0xEF, 0x00, 0x01, 0x41, 0x42, 0x00, 0xF9}), kUaDlci0}),
       {kUaDlci0Frame}},
      {"no closing flag", concat({bytes({0xF9, 0x03, 0x73, 0x01, 0xD7, 0x00}), kUaDlci0}), {kUaDlci0Frame}},
      // Noise whose control octet is no frame type is dropped at once, and
      // the frame after it is found in the same read.
      {"noise that is no frame does not hold the frame after it",
       concat({bytes({0xF9, 0xFF, 0x00, 0xF9}), kOkOnDlci9, bytes({0xFF, 0xFF})}), {kOkOnDlci9Frame}},
      // Noise that reads as a UIH header promising 124 octets: the frames it
      // took are found once it has failed at its end.
      {"a false length gives back the frames it took",
       concat({bytes({0xF9, 0xFF, 0xFF, 0xF9}), kOkOnDlci9, std::vector<uint8_t>(114, 0x00), kUaDlci0}),
       {kOkOnDlci9Frame, kUaDlci0Frame}},
      // Data on a channel may hold the octets of a whole valid frame.
      {"a frame inside the information is data",
       concat({bytes({0xF9, 0x25, 0xEF, 0x0D}), kUaDlci0, bytes({0x8A, 0xF9}), kUaDlci0}),
       {{0x25, 0xEF, kUaDlci0, true}, kUaDlci0Frame}},
  };
}

TEST(FrameDecoder, FindsFramesByTheirLength) {
  for (const auto& c : streamCases()) {
    SCOPED_TRACE(c.name);
    RecordingSink whole;
    FrameDecoder(whole).push(c.stream);
    EXPECT_EQ(whole.validFrames(), c.expected);

    RecordingSink single;
    FrameDecoder bytewise(single);
    for (uint8_t o : c.stream) bytewise.push(std::span<const uint8_t>(&o, 1));
    EXPECT_EQ(single.validFrames(), c.expected);
  }
}

TEST(FrameDecoder, ReportsABadFrameSoTheCrashFrameCountsWithoutItsFcs) {
  RecordingSink sink;
  FrameDecoder(sink).push(bytes({0xF9, 0xA3, 0xEF, 0x05, 0x13, 0x47, 0x00, 0xF9}));
  ASSERT_EQ(sink.frames.size(), 1u);
  EXPECT_EQ(sink.frames[0], (Recorded{0xA3, 0xEF, bytes({0x13, 0x47}), false}));
}

TEST(FrameDecoder, FourFlagsInARowAreAWakeUp) {
  struct Case {
    std::vector<uint8_t> stream;
    int wakeUps;
  };
  const Case cases[] = {
      {bytes({0xF9, 0xF9, 0xF9}), 0},
      {bytes({0xF9, 0xF9, 0xF9, 0xF9}), 1},
      {bytes({0xF9, 0xF9, 0xF9, 0xF9, 0xF9, 0xF9, 0xF9, 0xF9}), 2},
      {bytes({0xF9, 0xF9, 0x00, 0xF9, 0xF9}), 0},
      // After a frame its closing flag does not count.
      {concat({kUaDlci0, bytes({0xF9, 0xF9, 0xF9})}), 0},
      {concat({kUaDlci0, bytes({0xF9, 0xF9, 0xF9, 0xF9})}), 1},
      // Flags inside information are data.
      {bytes({0xF9, 0x25, 0xEF, 0x09, 0xF9, 0xF9, 0xF9, 0xF9, fcs27010(bytes({0x25, 0xEF, 0x09})), 0xF9}), 0},
  };
  for (const auto& c : cases) {
    RecordingSink sink;
    FrameDecoder(sink).push(c.stream);
    EXPECT_EQ(sink.wakeUps, c.wakeUps);
  }
}

TEST(FrameDecoder, ResetDropsAPartialFrame) {
  RecordingSink sink;
  FrameDecoder decoder(sink);
  decoder.push(bytes({0xF9, 0x25, 0xEF, 0x0D, 0x0D, 0x0A}));
  decoder.reset();
  decoder.push(bytes({0x4F, 0x4B, 0x0D, 0x0A, 0x8A, 0xF9}));
  decoder.push(kUaDlci0);
  EXPECT_EQ(sink.validFrames(), std::vector<Recorded>{kUaDlci0Frame});
}

}  // namespace
}  // namespace chanmux
