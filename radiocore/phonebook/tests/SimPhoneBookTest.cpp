// The SIM phone book over a scripted modem: the capability query, the read
// and the write with the lines a 27.007 modem speaks, a SIM whose positions
// start at 5, malformed lines and texts that try to leave their quotes.
#include <string>
#include <vector>

#include "AtCommandsCPBR.h"
#include "AtCommandsCPBRTest.h"
#include "AtCommandsCPBW.h"
#include "ContactImpl.h"
#include "FailingAllocation.h"
#include "PhoneBookCodes.h"
#include "PhoneBookImpl.h"
#include "SimBench.h"
#include "SimFolders.h"

namespace {

class SimPhoneBookTest : public ::testing::Test {
 protected:
  SimPhoneBookTest() {
    driver.beginRun();
    driver.setState(Driver::cRunning);
    resetSimFolder();
  }
  ~SimPhoneBookTest() override {
    runDriver(driver);
    resetSimFolder();
  }

  // Every command selects the SIM's phone book first.
  GSM::Result read() {
    port.answer("AT+CPBS=\"SM\"", "\r\nOK\r\n");
    return PhoneBookImpl::readSim();
  }
  GSM::Result write() {
    port.answer("AT+CPBS=\"SM\"", "\r\nOK\r\n");
    return PhoneBookImpl::writeSim(false);
  }

  // The SIM's capabilities, as the modem reports them.
  void setUp(const std::string& capabilities) {
    port.answer("AT+CPBS=\"SM\"", "\r\nOK\r\n");
    port.answer("AT+CPBR=?", "\r\n" + capabilities + "\r\n\r\nOK\r\n");
    ASSERT_TRUE(Command::submit(new AtCommands::CPBRTest()).isOk());
    runDriver(driver);
  }
  std::string lines() {
    std::string all = port.getWritten();
    std::string fresh = all.substr(seen_);
    seen_ = all.size();
    for (char& c : fresh) {
      if (c == '\r') c = '|';
    }
    return fresh;
  }
  std::vector<std::string> entries() {
    std::vector<std::string> all;
    for (int i = 0; i < simFolder()->size(); ++i) all.push_back(simEntry(simFolder(), i));
    return all;
  }

  ReceiverWindow window;
  ScriptedPort port;
  RecordingListener listener;
  Driver driver{port, listener};
  SimRecorder recorder;

 private:
  size_t seen_ = 0;
};

TEST_F(SimPhoneBookTest, CapabilityLinesGivePositionsAndLengths) {
  const struct {
    const char* line;
    int size, first, numberLength, textLength;
  } cases[] = {
      {"+CPBR: (1-250),40,18", 250, 1, 40, 18},
      {"+CPBR: (1),20", 1, 1, 20, 10},
      {"+CPBR: (5-9),20,14", 5, 5, 20, 14},
      {"+CPBR: (1-0)", 0, 1, 20, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    setUp(c.line);
    int numberLength = 0, textLength = 0;
    simFolder()->getLengths(&numberLength, &textLength);
    EXPECT_EQ(simFolder()->size(), c.size);
    EXPECT_EQ(simFolderForOutlook()->size(), c.size);
    EXPECT_EQ(simFolderImpl().getFirstIndex(), c.first);
    EXPECT_EQ(numberLength, c.numberLength);
    EXPECT_EQ(textLength, c.textLength);
    EXPECT_EQ(simFolder()->getState(), 2);
    EXPECT_EQ(lines(), "AT+CPBS=\"SM\"|AT+CPBR=?|");
  }
}

TEST_F(SimPhoneBookTest, RefusedCapabilityQueryMakesThePhoneBookUnusable) {
  port.answer("AT+CPBS=\"SM\"", "\r\nOK\r\n");
  port.answer("AT+CPBR=?", "\r\n+CME ERROR: 4\r\n");
  ASSERT_TRUE(Command::submit(new AtCommands::CPBRTest()).isOk());
  runDriver(driver);
  EXPECT_EQ(simFolder()->getState(), 4);
  EXPECT_EQ(simFolder()->size(), 0);
  const GSM::Result read = PhoneBookImpl::readSim();
  EXPECT_EQ(read.functionCode(), PhoneBookCodes::kReadSim);
  EXPECT_EQ(read.errorCode(), PhoneBookCodes::kSimPhoneBookUnsupported);
  EXPECT_EQ(PhoneBookImpl::writeSim(false).errorCode(), PhoneBookCodes::kSimPhoneBookUnsupported);
  EXPECT_EQ(lines(), "AT+CPBS=\"SM\"|AT+CPBR=?|");
}

// A SIM whose positions are 5 to 8: every line addresses the SIM's own
// indexes, so nothing lands one place off.
TEST_F(SimPhoneBookTest, ReadsAndWritesFromTheSimsFirstIndex) {
  setUp("+CPBR: (5-8),20,14");
  lines();
  port.answer("AT+CPBR=5,8",
              "\r\n+CPBR: 5,\"+4930123\",145,\"Anna\"\r\n"
              "+CPBR: 7,\"0171999\",129,\"M\x7Eller\"\r\n\r\nOK\r\n");
  ASSERT_TRUE(read().isOk());
  runDriver(driver);
  EXPECT_EQ(lines(), "AT+CPBS=\"SM\"|AT+CPBR=5,8|");
  EXPECT_EQ(entries(), (std::vector<std::string>{"Anna|+4930123", "", "M\xFCller|0171999", ""}));
  EXPECT_EQ(simFolder()->getState(), 3);
  EXPECT_EQ(recorder.progress, (std::vector<std::pair<int, int>>{{1, 4}, {3, 4}}));
  ASSERT_EQ(recorder.completions.size(), 1u);
  EXPECT_TRUE(recorder.completions[0].isOk());

  // Anna moves to the third place, the second entry read is emptied, a new entry in the second.
  ASSERT_TRUE(simFolder()->updateEntry(0, u"Anna", u"+4930123", 2).isOk());
  ASSERT_TRUE(simFolder()->updateEntry(0, nullptr, u"", 0).isOk());
  ASSERT_TRUE(simFolder()->updateEntry(1, u"Carl", u"030555", 1).isOk());
  for (int index = 5; index <= 8; ++index) port.answer("AT+CPBW=" + std::to_string(index), "\r\nOK\r\n");
  port.answer("AT+CPBW=6,\"030555\",,\"Carl\"", "\r\nOK\r\n");
  port.answer("AT+CPBW=7,\"+4930123\",,\"Anna\"", "\r\nOK\r\n");
  recorder.completions.clear();
  recorder.progress.clear();
  ASSERT_TRUE(write().isOk());
  runDriver(driver);
  EXPECT_EQ(lines(), "AT+CPBS=\"SM\"|AT+CPBW=5|AT+CPBW=6,\"030555\",,\"Carl\"|AT+CPBW=7,\"+4930123\",,\"Anna\"|AT+CPBW=8|");
  EXPECT_EQ(recorder.progress, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
  ASSERT_EQ(recorder.completions.size(), 1u);
  EXPECT_TRUE(recorder.completions[0].isOk());
}

TEST_F(SimPhoneBookTest, MalformedEntryLineEndsTheReadKeepingWhatCameBefore) {
  const char* malformed[] = {
      "+CPBR: 2,\"0171\"\r\n",             // no type, no text
      "+CPBR: 2,\"0171\",,\"Bob\"\r\n",    // type absent
      "+CPBR: 0,\"0171\",129,\"Bob\"\r\n",  // index below the SIM's
      "+CPBR: 9,\"0171\",129,\"Bob\"\r\n",  // index beyond the SIM's
      "+CPBX: 2,\"0171\",129,\"Bob\"\r\n",  // not the read's line
  };
  for (const char* line : malformed) {
    SCOPED_TRACE(line);
    setUp("+CPBR: (1-3),20,14");
    recorder.completions.clear();
    port.answer("AT+CPBR=1,3", std::string("\r\n+CPBR: 1,\"+4930123\",145,\"Anna\"\r\n") + line + "\r\nOK\r\n");
    ASSERT_TRUE(read().isOk());
    runDriver(driver);
    ASSERT_EQ(recorder.completions.size(), 1u);
    EXPECT_EQ(recorder.completions[0].functionCode(), PhoneBookCodes::kReadSim);
    EXPECT_EQ(recorder.completions[0].errorCode(), PhoneBookCodes::kCommunicationError);
    EXPECT_EQ(entries(), (std::vector<std::string>{"Anna|+4930123", "", ""}));
    EXPECT_EQ(simFolder()->getState(), 2);
  }
}

// Texts from Outlook are outside data: a quote, a line end or Ctrl-Z must not
// end the field or add a command. Texts go out in the GSM alphabet (u-umlaut
// is 0x7E); a character without a GSM code is left out.
TEST_F(SimPhoneBookTest, WrittenTextsStayOneField) {
  setUp("+CPBR: (1-3),20,30");
  port.answer("AT+CPBR=1,3", "\r\nOK\r\n");
  ASSERT_TRUE(read().isOk());
  runDriver(driver);
  ASSERT_TRUE(simFolder()->updateEntry(0, u"Evil\";+CCFC=0,3,\"999", u"0171\"1", 0).isOk());
  ASSERT_TRUE(simFolder()->updateEntry(1, u"A,B\x1a\r\nC\u00fc\u4e2d", u"030", 1).isOk());
  port.answer("AT+CPBW=1,\"01711\",,\"Evil;+CCFC=0,3,999\"", "\r\nOK\r\n");
  port.answer("AT+CPBW=2,\"030\",,\"A,BC\x7E\"", "\r\nOK\r\n");
  port.answer("AT+CPBW=3", "\r\nOK\r\n");
  lines();
  ASSERT_TRUE(write().isOk());
  runDriver(driver);
  EXPECT_EQ(lines(), "AT+CPBS=\"SM\"|AT+CPBW=1,\"01711\",,\"Evil;+CCFC=0,3,999\"|AT+CPBW=2,\"030\",,\"A,BC\x7E\"|AT+CPBW=3|");
}

TEST_F(SimPhoneBookTest, TextsAndNumbersAreCutToTheSimsLengths) {
  setUp("+CPBR: (1-2),6,4");
  ASSERT_TRUE(simFolder()->updateEntry(0, u"Christine", u"+49301234567", 0).isOk());
  EXPECT_EQ(simEntry(simFolder(), 0), "Chri|+49301");
}

// A SIM never read holds entries the folder knows nothing of: its empty
// positions are not written as deletions.
TEST_F(SimPhoneBookTest, WriteBeforeReadDeletesNothing) {
  setUp("+CPBR: (1-3),20,14");
  lines();
  ASSERT_TRUE(simFolder()->updateEntry(1, u"Carl", u"030555", 1).isOk());
  port.answer("AT+CPBW=2,\"030555\",,\"Carl\"", "\r\nOK\r\n");
  ASSERT_TRUE(write().isOk());
  runDriver(driver);
  EXPECT_EQ(lines(), "AT+CPBS=\"SM\"|AT+CPBW=2,\"030555\",,\"Carl\"|");
  ASSERT_EQ(recorder.completions.size(), 1u);
  EXPECT_TRUE(recorder.completions[0].isOk());
}

TEST_F(SimPhoneBookTest, RefusedWriteOrDeletionStopsTheWriteWithItsError) {
  for (const bool deletion : {false, true}) {
    SCOPED_TRACE(deletion ? "deletion" : "entry");
    setUp("+CPBR: (1-3),20,14");
    port.answer("AT+CPBR=1,3", "\r\n+CPBR: 2,\"0172\",129,\"Bea\"\r\n\r\nOK\r\n");
    ASSERT_TRUE(read().isOk());
    runDriver(driver);
    if (!deletion) {
      ASSERT_TRUE(simFolder()->updateEntry(0, u"Al", u"0171", 0).isOk());
    }
    port.answer(deletion ? "AT+CPBW=1" : "AT+CPBW=1,\"0171\",,\"Al\"", "\r\n+CME ERROR: 21\r\n");
    recorder.completions.clear();
    lines();
    ASSERT_TRUE(write().isOk());
    runDriver(driver);
    EXPECT_EQ(lines(), deletion ? "AT+CPBS=\"SM\"|AT+CPBW=1|" : "AT+CPBS=\"SM\"|AT+CPBW=1,\"0171\",,\"Al\"|");
    ASSERT_EQ(recorder.completions.size(), 1u);
    EXPECT_EQ(recorder.completions[0].functionCode(), PhoneBookCodes::kWriteSim);
    EXPECT_EQ(recorder.completions[0].source(), GSM::Result::cCmeError);
    EXPECT_EQ(recorder.completions[0].errorCode(), 21u);
  }
}

// The working copy goes to the SIM whole or not at all: a copy that runs out
// of memory half-way is refused, and the SIM and its mirror keep what they
// hold.
TEST_F(SimPhoneBookTest, AWorkingCopyThatCannotBeCopiedWholeIsNotWritten) {
  setUp("+CPBR: (1-3),20,14");
  port.answer("AT+CPBR=1,3", "\r\n+CPBR: 1,\"0171\",129,\"Al\"\r\n+CPBR: 2,\"0172\",129,\"Bea\"\r\n\r\nOK\r\n");
  ASSERT_TRUE(read().isOk());
  runDriver(driver);
  ASSERT_TRUE(simFolderForOutlook()->updateEntry(0, u"Zed", u"0999", 0).isOk());
  recorder.completions.clear();
  lines();

  GSM::Result result;
  {
    FailingAllocation outOfMemory(sizeof(ContactImpl), 1);  // the second entry's copy fails
    port.answer("AT+CPBS=\"SM\"", "\r\nOK\r\n");
    result = PhoneBookImpl::writeSim(true);
  }
  EXPECT_EQ(result.functionCode(), PhoneBookCodes::kWriteSim);
  EXPECT_EQ(result.errorCode(), PhoneBookCodes::kMissingEntry);
  runDriver(driver);
  EXPECT_EQ(lines(), "");
  EXPECT_TRUE(recorder.completions.empty());
  EXPECT_EQ(entries(), (std::vector<std::string>{"Al|0171", "Bea|0172", ""}));
  EXPECT_EQ(simFolder()->getState(), 3);
}

TEST_F(SimPhoneBookTest, FolderEditsKeepTheirPositions) {
  setUp("+CPBR: (1-3),20,14");
  ASSERT_TRUE(simFolder()->updateEntry(0, u"Al", u"0171", 0).isOk());
  ASSERT_TRUE(simFolder()->updateEntry(1, u"Bea", u"0172", 1).isOk());
  ASSERT_TRUE(simFolder()->insertCopy(0).isOk());
  EXPECT_EQ(entries(), (std::vector<std::string>{"Al|0171", "Al|0171", "Bea|0172"}));
  ASSERT_TRUE(simFolder()->removeEntry(0).isOk());
  EXPECT_EQ(entries(), (std::vector<std::string>{"Al|0171", "Bea|0172", ""}));

  const struct {
    GSM::Result result;
    unsigned cause;
  } refused[] = {
      {simFolder()->insertCopy(2), PhoneBookCodes::kInvalidIndex},
      {simFolder()->removeEntry(3), PhoneBookCodes::kInvalidIndex},
      {simFolder()->updateEntry(0, u"X", u"1", 3), PhoneBookCodes::kInvalidIndex},
      {simFolder()->updateEntry(-1, u"X", u"1", 0), PhoneBookCodes::kInvalidIndex},
      {simFolder()->updateEntry(0, u"X", nullptr, 0), PhoneBookCodes::kNullParameter},
  };
  for (const auto& r : refused) EXPECT_EQ(r.result.errorCode(), r.cause);
  EXPECT_EQ(entries(), (std::vector<std::string>{"Al|0171", "Bea|0172", ""}));
}

}  // namespace
