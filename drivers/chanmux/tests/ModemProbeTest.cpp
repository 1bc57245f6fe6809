#include <gtest/gtest.h>

#include "Fcs27010.h"
#include "ModemProbe.h"
#include "ScriptedModem.h"

namespace chanmux {
namespace {

using testing::bytes;
using testing::concat;
using testing::text;

TEST(ModemProbe, TellsWhereTheModemIs) {
  struct Case {
    const char* name;
    std::vector<uint8_t> answer;
    ProbeAnswer expected;
  };
  const Case cases[] = {
      {"nothing", {}, ProbeAnswer::Silent},
      {"flags", bytes({0xF9, 0xF9, 0xF9, 0xF9}), ProbeAnswer::Multiplexer},
      {"a frame", bytes({0xF9, 0x03, 0x73, 0x01, 0xD7, 0xF9}), ProbeAnswer::Multiplexer},
      {"OK", text("\r\nOK\r\n"), ProbeAnswer::CommandMode},
      {"echo and OK", text("AT\r\r\nOK\r\n"), ProbeAnswer::CommandMode},
      {"OK with CR only", text("\rOK\r"), ProbeAnswer::CommandMode},
      {"ERROR", text("\r\nERROR\r\n"), ProbeAnswer::CommandMode},
      {"command mode after old frames", concat({bytes({0xF9, 0x01}), text("\r\nOK\r\n")}), ProbeAnswer::CommandMode},
      {"frames after an old OK", concat({text("\r\nOK\r\n"), bytes({0xF9})}), ProbeAnswer::Multiplexer},
      {"noise with an O", text("xOx\r\n"), ProbeAnswer::Unrecognised},
      {"OK inside a word", text("\r\nBOOK\r\n"), ProbeAnswer::Unrecognised},
      {"OK without its line end", text("\r\nOK"), ProbeAnswer::Unrecognised},
  };
  for (const auto& c : cases) EXPECT_EQ(classifyProbeAnswer(c.answer), c.expected) << c.name;
}

TEST(ModemProbe, FindsTheCrashRestartAnywhere) {
  EXPECT_TRUE(containsCrashRestart(bytes({0xA3, 0xEF, 0x05, 0x13, 0x47, 0xF1})));
  EXPECT_TRUE(containsCrashRestart(bytes({0xF9, 0xF9, 0xA3, 0xEF, 0x05, 0x13, 0x47, 0xF1, 0xF9})));
  EXPECT_FALSE(containsCrashRestart(bytes({0xA3, 0xEF, 0x05, 0x13, 0x47})));
  EXPECT_FALSE(containsCrashRestart(bytes({0xA3, 0xEF, 0x05, 0x13, 0x47, 0x00})));
}

// A busy line hands an answer over in pieces: the probe reads on until the
// answer is whole, and leaves what follows it on the line.
TEST(ModemProbe, GathersAnAnswerSplitAcrossReads) {
  struct Case {
    const char* name;
    std::string line;
    bool (*whole)(std::span<const uint8_t>);
    std::string gathered;
  };
  const Case cases[] = {
      {"echo then OK", "AT\r\r\nOK\r\nRING", isWholeAtAnswer, "AT\r\r\nOK\r\n"},
      {"ERROR", "\r\nERROR\r\n", isWholeAtAnswer, "\r\nERROR\r\n"},
      {"crash instead of an answer", "\xA3\xEF\x05\x13\x47\xF1\xF9", isWholeAtAnswer, "\xA3\xEF\x05\x13\x47\xF1"},
      {"no final result: up to the silence", "AT\r\r\nO", isWholeAtAnswer, "AT\r\r\nO"},
      {"flags: up to the silence", "\xF9\xF9", isWholeFlagsAnswer, "\xF9\xF9"},
      // The rest of another frame is left to the frame decoder.
      {"a frame", "\xF9\x03\x73\x01\xD7\xF9", isWholeFlagsAnswer, "\xF9\x03"},
      {"crash after a flag", "\xF9\xA3\xEF\x05\x13\x47\xF1\xF9", isWholeFlagsAnswer, "\xF9\xA3\xEF\x05\x13\x47\xF1"},
  };
  for (const auto& c : cases) {
    testing::ScriptedModem modem;
    modem.readAtMost = 1;
    modem.toHandheld(c.line);
    std::array<uint8_t, 64> buffer{};
    const int n = readProbeAnswer(modem, buffer, c.whole);
    ASSERT_GE(n, 0) << c.name;
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + n), c.gathered) << c.name;
  }
  // The buffer bounds an answer that never ends.
  testing::ScriptedModem endless;
  endless.toHandheld(std::string(100, 'x'));
  endless.readAtMost = 7;
  std::array<uint8_t, 64> buffer{};
  EXPECT_EQ(readProbeAnswer(endless, buffer, isWholeAtAnswer), 64);
}

}  // namespace
}  // namespace chanmux
