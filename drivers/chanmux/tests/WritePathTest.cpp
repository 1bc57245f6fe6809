#include <gtest/gtest.h>

#include <map>
#include <set>

#include "DialUpRecords.h"
#include "MultiplexerFixture.h"
#include "WritePath.h"

namespace chanmux {
namespace {

using namespace chanmux::testing;

class FakeDirectory : public DialUpDirectory {
 public:
  std::optional<std::u16string> entryName(uint16_t index) override {
    askedFor.push_back(index);
    auto it = names.find(index);
    return it == names.end() ? std::nullopt : std::optional(it->second);
  }
  bool hasPhoneBookEntry(std::u16string_view name) override { return phoneBook.count(std::u16string(name)) > 0; }
  std::optional<std::vector<uint8_t>> deviceConfig(std::u16string_view name) override {
    auto it = configs.find(std::u16string(name));
    return it == configs.end() ? std::nullopt : std::optional(it->second);
  }

  void add(uint16_t index, const std::u16string& name, std::vector<uint8_t> config) {
    names[index] = name;
    phoneBook.insert(name);
    configs[name] = std::move(config);
  }

  std::map<uint16_t, std::u16string> names;
  std::set<std::u16string> phoneBook;
  std::map<std::u16string, std::vector<uint8_t>> configs;
  std::vector<uint16_t> askedFor;
};

const std::string kResetLine = "ATZE0V1&C1&D2X4S7=255\r";
const std::string kContextLine = "AT+CGDCONT=1,,\"internet\"\r";
const std::string kQualityLine = "AT+CGQMIN=1,,,,,;+CGQREQ=1,,,,,\r";

struct DialUpRig : MultiplexerRig {
  DialUpRig() {
    directory.add(3, u"Internet", devCfg(1, u"internet"));
    for (const auto& line : {kResetLine, std::string("AT&FE0\r"), kContextLine, kQualityLine})
      modem.atAnswers[line] = {"\r\nOK\r\n"};
  }

  // The dial-up stack writes a line; the modem's answers arrive before its next one.
  int write(MPXOpenHead& handle, const std::string& line) {
    const int taken = path.write(handle, bytes(line));
    environment.runUntilIdle();
    return taken;
  }

  // The lines the modem got on the dial-up AT channel since the start.
  std::vector<std::string> dialUpLines() const {
    std::vector<std::string> lines;
    for (const auto& [dlci, line] : modem.received)
      if (dlci == 17) lines.push_back(line);
    return lines;
  }

  FakeDirectory directory;
  WritePath path{head, environment, directory, trace};
};

class WritePathTest : public ::testing::Test, public DialUpRig {};

TEST_F(WritePathTest, AGprsDialBecomesTheContextSetUpOfItsEntry) {
  start();
  EXPECT_EQ(write(*com, "AT&FE0\r"), 7);
  EXPECT_EQ(write(*com, "ATDGPRS3\r"), 9);
  EXPECT_EQ(dialUpLines(), (std::vector<std::string>{"AT&FE0\r", kResetLine, "AT&FE0\r", kContextLine, kQualityLine,
                                                     "ATD*99***1#\r"}));
  EXPECT_TRUE(head.gprsActive());
  EXPECT_EQ(head.criticalErrors().query(0), CriticalErrorCode::GprsStart);
  // The answers to the set-up were the driver's; the reader sees only the
  // answer to its own line.
  EXPECT_EQ(readAll(*com), text("\r\nOK\r\n"));
}

TEST_F(WritePathTest, TheIndexMayHaveSeveralDigitsAndAMatchMayRestartOnTheBreakingLetter) {
  directory.add(12, u"Twelve", devCfg(1, u"internet"));
  start();
  EXPECT_EQ(write(*com, "ATDGPRS12\r"), 10);
  EXPECT_EQ(write(*com, "ATDGGPRS3\r"), 10);
  EXPECT_EQ(directory.askedFor, (std::vector<uint16_t>{12, 3}));
  EXPECT_TRUE(head.gprsActive());
}

TEST_F(WritePathTest, GprsSplitOverTwoWritesIsRecognisedInTheSecond) {
  start();
  // The first part has already gone to the modem unchanged.
  EXPECT_EQ(write(*com, "ATDGP"), 5);
  EXPECT_TRUE(directory.askedFor.empty());
  write(*com, "RS3\r");
  EXPECT_EQ(directory.askedFor, std::vector<uint16_t>{3});
  // The end of a split dial is not a setting line to replay before the next dial.
  EXPECT_TRUE(com->savedWrite().empty());
}

TEST_F(WritePathTest, AtxIsAnsweredLocally) {
  start();
  EXPECT_EQ(write(*com, "ATX4\r"), 5);
  EXPECT_TRUE(dialUpLines().empty());
  EXPECT_EQ(readAll(*com), text("\r\nOK\r\n"));
}

TEST_F(WritePathTest, AFailedStepAnswersErrorAndDialsNothing) {
  struct Case {
    const char* name;
    std::string dial;
    std::function<void(DialUpRig&)> arrange;
    std::vector<std::string> sent;
  };
  const std::vector<Case> cases = {
      {"reset line refused", "ATDGPRS3\r", [](DialUpRig& t) { t.modem.atAnswers[kResetLine] = {"\r\nERROR\r\n"}; },
       {kResetLine}},
      {"no such entry", "ATDGPRS4\r", [](DialUpRig&) {}, {kResetLine}},
      {"entry not in the phone book", "ATDGPRS3\r", [](DialUpRig& t) { t.directory.phoneBook.clear(); }, {kResetLine}},
      {"device configuration of the wrong size", "ATDGPRS3\r",
       [](DialUpRig& t) { t.directory.configs[u"Internet"].resize(100); }, {kResetLine}},
      {"APN without terminator", "ATDGPRS3\r",
       [](DialUpRig& t) { t.directory.configs[u"Internet"] = devCfg(1, std::u16string(100, u'x')); }, {kResetLine}},
      {"index too large", "ATDGPRS70000\r", [](DialUpRig&) {}, {kResetLine}},
      {"context refused", "ATDGPRS3\r", [](DialUpRig& t) { t.modem.atAnswers[kContextLine] = {"\r\nERROR\r\n"}; },
       {kResetLine, kContextLine}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DialUpRig t;
    t.start();
    c.arrange(t);
    EXPECT_EQ(t.write(*t.com, c.dial), static_cast<int>(c.dial.size()));
    EXPECT_EQ(t.dialUpLines(), c.sent);
    EXPECT_EQ(t.readAll(*t.com), text("\r\nERROR\r\n"));
    EXPECT_FALSE(t.head.gprsActive());
  }
}

TEST_F(WritePathTest, AGsmDataEntryOrAnUnfinishedLineSendsNothing) {
  directory.add(5, u"Data", devCfg(0, u""));
  start();
  EXPECT_EQ(write(*com, "ATDGPRS5\r"), 0);
  EXPECT_EQ(write(*com, "ATDGPRS3"), 0);
  EXPECT_EQ(dialUpLines(), (std::vector<std::string>{kResetLine, kResetLine}));
  EXPECT_EQ(readAll(*com), std::vector<uint8_t>{});
}

TEST_F(WritePathTest, ADialIsNeverReplayed) {
  start();
  modem.atAnswers["ATDT0123456\r"] = {"\r\nCONNECT 9600\r\n"};
  EXPECT_EQ(write(*com, "ATDT0123456\r"), 12);
  EXPECT_EQ(write(*com, "ATDT0123456\r"), 12);
  EXPECT_EQ(dialUpLines(), (std::vector<std::string>{kResetLine, "ATDT0123456\r", kResetLine, "ATDT0123456\r"}));
  EXPECT_EQ(readAll(*com), text("\r\nCONNECT 9600\r\n\r\nCONNECT 9600\r\n"));
}

TEST_F(WritePathTest, OnlyTheDialUpAtChannelIsWatched) {
  start();
  EXPECT_EQ(write(*hdx2, "ATDGPRS3\r"), 9);
  EXPECT_EQ(modem.received.back(), std::make_pair(uint8_t{9}, std::string("ATDGPRS3\r")));
  EXPECT_TRUE(directory.askedFor.empty());
}

TEST_F(WritePathTest, AChannelTheModemHoldsTakesNothingAfterTenAndAHalfSeconds) {
  start();
  modem.toHandheld(modemControl(bytes({0xE3, 0x07, 0x27, 0x8F, 0x01})));  // FC on HDX2:'s channel
  environment.runUntilIdle();
  const uint32_t before = environment.now;
  const size_t frames = modem.writes.size();
  EXPECT_EQ(write(*hdx2, "AT\r"), 0);
  EXPECT_EQ(environment.now - before, 700u * 15);
  EXPECT_EQ(modem.writes.size(), frames);
}

}  // namespace
}  // namespace chanmux
