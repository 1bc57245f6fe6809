#include <gtest/gtest.h>

#include "Fcs27010.h"
#include "ModemProbe.h"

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

}  // namespace
}  // namespace chanmux
