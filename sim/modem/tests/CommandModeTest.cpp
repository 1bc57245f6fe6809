// V.250 command mode on the plain line: echo, result code forms, concatenated
// commands, editing, and the +CME ERROR forms of +CMEE.

#include "ModemFixture.h"

namespace hdk::sim::testing {
namespace {

using CommandMode = ModemFixture;

TEST_F(CommandMode, EchoesUntilAte0) {
  EXPECT_EQ(send("AT\r"), "AT\r\r\nOK\r\n");
  EXPECT_EQ(send("ATE0\r"), "ATE0\r\r\nOK\r\n");
  EXPECT_EQ(send("AT\r"), "\r\nOK\r\n");
}

TEST_F(CommandMode, ResultCodeForms) {
  send("ATE0\r");
  EXPECT_EQ(send("ATV0\r"), "0\r");
  EXPECT_EQ(send("ATX\r"), "0\r");
  EXPECT_EQ(send("AT+NOSUCH\r"), "4\r");
  EXPECT_EQ(send("ATS3?\r"), "013\r\n0\r");
  EXPECT_EQ(send("ATQ1\r"), "");
  EXPECT_EQ(send("AT+CMEE?\r"), "+CMEE: 0\r\n");
  EXPECT_EQ(send("ATQ0V1\r"), "\r\nOK\r\n");
}

TEST_F(CommandMode, ConcatenatedCommandsStopAtTheFirstError) {
  send("ATE0\r");
  EXPECT_EQ(send("AT+CMEE=1;+CMEE?\r"), "\r\n+CMEE: 1\r\n\r\nOK\r\n");
  // The unknown command ends the line: +CMEE=2 after it is not carried out.
  EXPECT_EQ(send("AT+CMEE=0;+BOGUS;+CMEE=2\r"), "\r\nERROR\r\n");
  EXPECT_EQ(send("AT+CMEE?\r"), "\r\n+CMEE: 0\r\n\r\nOK\r\n");
  // Basic commands follow each other without separators; ';' may part them.
  EXPECT_EQ(send("ATE0V1;+CMEE=1;&D2\r"), "\r\nOK\r\n");
}

TEST_F(CommandMode, CmeeSelectsTheErrorForm) {
  // The SIM still asks for its PIN, so +CIMI fails with CME error 11.
  struct Case {
    const char* setting;
    const char* answer;
  };
  const Case cases[] = {
      {"AT+CMEE=0\r", "\r\nERROR\r\n"},
      {"AT+CMEE=1\r", "\r\n+CME ERROR: 11\r\n"},
      {"AT+CMEE=2\r", "\r\n+CME ERROR: SIM PIN required\r\n"},
  };
  send("ATE0\r");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    ASSERT_EQ(send(c.setting), "\r\nOK\r\n");
    EXPECT_EQ(send("AT+CIMI\r"), c.answer);
  }
  EXPECT_EQ(send("AT+CMEE=3\r"), "\r\n+CME ERROR: Incorrect parameters\r\n");
}

TEST_F(CommandMode, LineEditingAndRepeat) {
  send("ATE0\r");
  EXPECT_EQ(send("AT+CMEX\bE=1\r"), "\r\nOK\r\n");
  // Text before "AT" is not a command; a lone LF after CR is ignored.
  EXPECT_EQ(send("xyzAT+CMEE?\r\n"), "\r\n+CMEE: 1\r\n\r\nOK\r\n");
  EXPECT_EQ(send("A/"), "\r\n+CMEE: 1\r\n\r\nOK\r\n");
  // A line may arrive in pieces.
  EXPECT_EQ(send("A"), "");
  EXPECT_EQ(send("T"), "");
  EXPECT_EQ(send("\r"), "\r\nOK\r\n");
  EXPECT_EQ(send("ATS3=13;S3?\r"), "\r\n013\r\n\r\nOK\r\n");
}

TEST_F(CommandMode, OverlongLineIsRefusedAndTheLineRecovers) {
  send("ATE0\r");
  EXPECT_EQ(send("AT" + std::string(10000, 'E') + "\r"), "\r\nERROR\r\n");
  EXPECT_EQ(send("AT\r"), "\r\nOK\r\n");
}

TEST_F(CommandMode, MalformedLinesGetError) {
  send("ATE0\r");
  for (const char* line : {"AT+\r", "AT+CMEE=\"1\r", "AT&\r", "ATE7\r", "ATS99=1\r", "AT#\r", "ATS3\r"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(send(line), "\r\nERROR\r\n");
  }
  EXPECT_EQ(send("AT\r"), "\r\nOK\r\n");
}

TEST_F(CommandMode, AtzRestoresTheChannelDefaults) {
  send("ATE0V0\r");
  EXPECT_EQ(send("ATZ\r"), "\r\nOK\r\n");
  EXPECT_EQ(send("AT\r"), "AT\r\r\nOK\r\n");
}

TEST_F(CommandMode, IdentificationLines) {
  send("ATE0\r");
  EXPECT_EQ(send("ATI3\r"),
            "\r\nVelmor\r\neDRO\r\nHalcyon Deck for GSM/GPRS\r\nTri-Band GSM/GPRS\r\nFirmware Revision: HDX 2.31\r\n"
            "\r\nOK\r\n");
  EXPECT_EQ(send("AT+CGSN\r"), "\r\n490154203237518\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CBC\r"), "\r\n+CBC: 0,80\r\n\r\nOK\r\n");
}

}  // namespace
}  // namespace hdk::sim::testing
