// The control channel's network side: texts typed as UTF-8, message codings
// and concatenated messages as the host then reads them. The PDUs were
// assembled by hand from 23.040 and 23.038.

#include "ControlCommand.h"
#include "ModemFixture.h"

namespace hdk::sim::testing {
namespace {

class ControlCommands : public ModemFixture {
protected:
  ControlCommands() {
    bringUp();
    send("AT+CMEE=1;+CMGF=1;+CSDH=1\r");
  }
  std::string control(const std::string& line) { return runControlCommand(modem, line); }
};

// Each message as text mode shows it under UCS2: its coding scheme and data.
TEST_F(ControlCommands, SmsTextsAreUtf8InTheCodingAsked) {
  struct Case {
    std::string command;
    std::string dcs;   // "" when refused
    std::string data;
  };
  const Case cases[] = {
      // The default alphabet: '@' is 0x00, '$' 0x02, 'ü' 0x7E, 'ß' 0x1E, '€' 0x1B 0x65.
      {"sms +15550177 a@b $5", "0", "006100400062002000240035"},
      {"sms +15550177 Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC", "0", "0047007200FC00DF0065002020AC"},
      // A character the default alphabet lacks goes as UCS2 by itself.
      {"sms +15550177 \xE4\xB8\xAD!", "8", "4E2D0021"},
      {"sms --ucs2 +15550177 Hi", "8", "00480069"},
      {"sms --8bit +15550177 AB", "4", "4142"},
      {"sms --7bit +15550177 \xE4\xB8\xAD", "", ""},
      {"sms +15550177 \xC3", "", ""},
      {"sms --9bit +15550177 x", "", ""},
  };
  send("AT+CSCS=\"UCS2\"\r");
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string answer = control(c.command);
    if (c.dcs.empty()) {
      EXPECT_EQ(answer.rfind("error: ", 0), 0u) << answer;
      continue;
    }
    ASSERT_EQ(answer, "ok " + std::to_string(++index));
    const std::string line = send("AT+CMGR=" + std::to_string(index) + "\r");
    const std::size_t header = line.find(",145,4,0," + c.dcs + ",");
    EXPECT_NE(header, std::string::npos) << line;
    EXPECT_EQ(line.substr(line.find("\r\n", 2) + 2), c.data + "\r\n\r\nOK\r\n");
  }
}

// Each part carries 23.040's concatenation header (reference, parts, part)
// with the septets packed after its fill bit.
TEST_F(ControlCommands, SmsSendsAConcatenatedMessageInParts) {
  EXPECT_EQ(control("sms --parts 2 +15550177 abcd"), "ok 1 2");
  send("AT+CMGF=0\r");
  EXPECT_EQ(send("AT+CMGR=1;+CMGR=2\r"),
            "\r\n+CMGR: 0,,25\r\n0591515510994408915155107700006221417154004009050003010201C262\r\n"
            "\r\n+CMGR: 0,,25\r\n0591515510994408915155107700006221417154004009050003010202C664\r\n\r\nOK\r\n");
  // Text mode shows such user data as hexadecimal octets.
  send("AT+CMGF=1\r");
  EXPECT_EQ(send("AT+CMGR=1\r"),
            "\r\n+CMGR: \"REC READ\",\"+15550177\",,\"26/12/14,17:45:00+04\",145,68,0,0,\"+15550199\",145,8\r\n"
            "050003010201C262\r\n\r\nOK\r\n");
  // A text too long for one message goes in parts by itself, the next
  // reference with it.
  EXPECT_EQ(control("sms +15550177 " + std::string(161, 'x')), "ok 3 4");
  EXPECT_EQ(modem.core().messages.at(4)->udh, std::string("\x00\x03\x02\x02\x02", 5));
  EXPECT_EQ(control("sms --parts 0 +15550177 x").rfind("error: ", 0), 0u);
}

// The network stamps a message with its time now, or with the stamp a test
// gives; a stamp not in the form is refused.
TEST_F(ControlCommands, SmsTakesTheNetworksTimeOrAGivenStamp) {
  advance(61000);
  EXPECT_EQ(control("sms +15550177 now"), "ok 1");
  EXPECT_EQ(control("sms --stamp 27/02/01,06:30:15-20 +15550177 then"), "ok 2");
  EXPECT_EQ(send("AT+CMGL=\"ALL\"\r"), "\r\n+CMGL: 1,\"REC UNREAD\",\"+15550177\",,\"26/12/14,17:46:01+04\",145,3\r\nnow\r\n"
                                        "+CMGL: 2,\"REC UNREAD\",\"+15550177\",,\"27/02/01,06:30:15-20\",145,4\r\nthen\r\n"
                                        "\r\nOK\r\n");
  for (const char* bad : {"sms --stamp 27/02/30,06:30:15-20 +15550177 x", "sms --stamp 27/02/01 +15550177 x",
                          "sms --stamp"}) {
    EXPECT_EQ(control(bad).rfind("error: ", 0), 0u) << bad;
  }
  EXPECT_EQ(modem.core().messages.used(), 2);
}

// What the host sent, as the network side shows it: UTF-8 whatever the
// message's coding, hexadecimal for 8-bit data.
TEST_F(ControlCommands, SentShowsTheHostsTextAsUtf8) {
  struct Case {
    int dcs;
    const char* typed;  // in UCS2, or hexadecimal octets for 8-bit and UCS2 messages
    std::string shown;
  };
  const Case cases[] = {
      {0, "0061004000FC20AC", "a@\xC3\xBC\xE2\x82\xAC"},
      {8, "4E2D0021", "\xE4\xB8\xAD!"},
      {4, "4142", "4142"},
  };
  send("AT+CSCS=\"UCS2\"\r");
  int count = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    send("AT+CSMP=17,167,0," + std::to_string(c.dcs) + "\r");
    ASSERT_EQ(send("AT+CMGS=\"002B0031\"\r"), "\r\n> ");
    send(std::string(c.typed) + "\x1A");
    advance(500);
    EXPECT_EQ(control("sent"), "ok " + std::to_string(++count) + " +1 " + c.shown);
  }
}

TEST_F(ControlCommands, UssdAnswersAreUtf8) {
  send("AT+CSCS=\"UCS2\"\r");
  EXPECT_EQ(control("ussd-answer *100# 0 Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"), "ok");
  send("AT+CUSD=1,\"002A0031003000300023\",15\r");
  EXPECT_EQ(advance(500), "\r\n+CUSD: 0,\"0047007200FC00DF0065002020AC\",15\r\n");
  // One the default alphabet cannot hold comes as UCS2 (coding group 01xx).
  EXPECT_EQ(control("ussd-answer *101# 0 \xE4\xB8\xAD"), "ok");
  send("AT+CUSD=1,\"002A0031003000310023\",15\r");
  EXPECT_EQ(advance(500), "\r\n+CUSD: 0,\"4E2D\",72\r\n");
}

}  // namespace
}  // namespace hdk::sim::testing
