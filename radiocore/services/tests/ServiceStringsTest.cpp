// Typed service strings, caller-line identification restriction and the USSD
// dialogue: what is recognised, what reaches the wire, and what the handlers
// and the caller see.
#include <string>
#include <vector>

#include "AtCommandsCLIR.h"
#include "CallWaitingImpl.h"
#include "ServiceBench.h"
#include "ServiceString.h"
#include "SupplementaryServices.h"
#include "SupplementaryServicesImpl.h"
#include "UssdEvent.h"

namespace {

using GSM::SupplementaryServices;
using Clir = GSM::SupplementaryServices::CalliLinIdeRes;

// Checks typed service strings from parsing to their effect. ServiceString::parse is tested alone
// first; the fixture tests then pass text to SupplementaryServices::execute, whose return value
// says whether the string was taken or is left for the caller to dial. A taken string may queue a
// command, start a USSD dialogue, show a message or be swallowed. Requests take effect on the wire
// in run(), whereas network() injects the network's USSD messages directly. The service objects
// keep their state between tests, so the fixture resets them around each one.
const char* const kOk = "\r\nOK\r\n";

TEST(ServiceStringParse, RecognisesProceduresCodesAndFields) {
  // The action follows the leading signs: * is 1, # is 2, *# is 3, ** is 4 and ## is 5. The length
  // runs up to and including the closing #, so #31#0123456 gives 4 and the number starts there. An
  // index is a digit after the code, as in *753#, which is code 2 with index 3. Codes 32, 35 and
  // 36 are recognised even with allowNetwork false, and *43*# counts its empty field.
  const struct {
    const char16_t* text;
    bool allowNetwork;
    int code;  // -1: no service string
    int action;
    int index;
    int length;
    int fields;
  } cases[] = {
      {u"*#06#", false, 36, 3, 0, 5, 0},
      {u"*06#", false, 36, 1, 0, 4, 0},
      {u"*100#", false, -1, 0, 0, 0, 0},
      {u"*100#", true, 1, 1, 0, 5, 0},
      {u"#31#0123456", true, 5, 2, 0, 4, 0},
      {u"*31#", false, -1, 0, 0, 0, 0},
      {u"**21*+4912345#", true, 8, 4, 0, 14, 1},
      {u"##002#", true, 12, 5, 0, 6, 0},
      {u"*311#", true, 1, 1, 0, 5, 0},
      {u"*753#", true, 2, 1, 3, 5, 0},
      {u"*75#", true, 2, 1, 0, 4, 0},
      {u"*07#", true, 1, 1, 0, 4, 0},
      {u"*075#", true, 29, 1, 5, 5, 0},
      {u"**04*1234*5678*5678#", false, 32, 4, 0, 20, 3},
      {u"**052*12345678*1234*1234#", false, 35, 4, 0, 25, 3},
      {u"**04*1*2*3*4#", false, -1, 0, 0, 0, 0},
      {u"*43*#", true, 14, 1, 0, 5, 1},
      {u"*43", true, -1, 0, 0, 0, 0},
      {u"*#", true, -1, 0, 0, 0, 0},
      {u"#", true, -1, 0, 0, 0, 0},
      {u"0171234#", true, -1, 0, 0, 0, 0},
      {u"*21*12a#", true, -1, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    ServiceString s;
    const bool recognised = s.parse(c.text, c.allowNetwork);
    const std::u16string text(c.text);
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    ASSERT_EQ(recognised, c.code >= 0);
    if (!recognised) {
      // The length is zero after a failed parse, even when the text began like a service string,
      // as *43 does.
      EXPECT_EQ(s.length, 0);
      continue;
    }
    EXPECT_EQ(s.code, c.code);
    EXPECT_EQ(s.action, c.action);
    EXPECT_EQ(s.index, c.index);
    EXPECT_EQ(s.length, c.length);
    EXPECT_EQ(s.fieldCount, c.fields);
  }
  ServiceString s;
  ASSERT_TRUE(s.parse(u"**21*+4912345*11#", true));
  // Fields are half-open ranges of positions in the text: 5 to 13 covers +4912345, the separator
  // sits at 13, and 14 to 16 covers 11.
  EXPECT_EQ(s.fields[0].begin, 5);
  EXPECT_EQ(s.fields[0].end, 13);
  EXPECT_EQ(s.fields[1].begin, 14);
  EXPECT_EQ(s.fields[1].end, 16);
  ASSERT_TRUE(s.parse(u"*#100#", true));
  // For a string meant for the network the first field spans the digits between the signs, here
  // 100, although the table above reports a field count of 0 for *100#.
  EXPECT_EQ(s.fields[0].begin, 2);
  EXPECT_EQ(s.fields[0].end, 5);
}

TEST(ServiceNames, ComeFromTheLibrarysTexts) {
  WCHAR* name = SupplementaryServices::getName(SupplementaryServices::cForwardingUnconditional);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::u16string(name), u"Call forwarding unconditional");
  // The caller owns the returned text and must release it as an array. A service without a name
  // and a code outside the enumeration give null instead.
  delete[] name;
  EXPECT_EQ(SupplementaryServices::getName(SupplementaryServices::cUssd), nullptr);
  EXPECT_EQ(SupplementaryServices::getName(static_cast<SupplementaryServices::Code>(99)), nullptr);
}

// Reads the status back inside the callbacks, so the recorded text shows what had already been
// updated when the handler was told. The USSD numbers are 0 for idle, 1 for waiting for the
// network and 2 for waiting for the user.
struct Handler : SupplementaryServices::EventHandler {
  void eventStatusChanged() override {
    seen.push_back("status " + std::to_string(SupplementaryServices::getUssdStatus()));
  }
  void eventServiceCompleted(SupplementaryServices::Code code, SupplementaryServices::Action action) override {
    // What a handler reads back when it is told the service ran.
    seen.push_back("completed " + std::to_string(code) + "," + std::to_string(action) + " clir " +
                   std::to_string(Clir::getStatus()));
  }
  void eventFailure(const GSM::Result& result) override {
    seen.push_back("failure");
    failures.push_back(result);
  }
  std::vector<std::string> seen;
  std::vector<GSM::Result> failures;
};

class ServiceStrings : public ServiceBench {
 protected:
  ServiceStrings() { resetAll(); }
  ~ServiceStrings() override { resetAll(); }
  // These objects are static and shared by the program; a query or dialogue left open by one test
  // would otherwise change how the next one's requests are answered.
  static void resetAll() {
    SupplementaryServicesImpl::get()->reset();
    Clir::sImplementation.resetWaitingStatus(true);
    CallWaitingImpl::get().reset();
  }
  // The effect is there when this returns, so tests check the status without calling run().
  static void network(int mode, const char16_t* text) { (new UssdEvent(mode, text))->dispatch(); }
};

TEST_F(ServiceStrings, AServiceIsCompletedOnlyAfterItsCommandRan) {
  Handler handler;
  // Both commands wait in the queues when the driver next serves them.
  port.answer("AT+CLIR?", "\r\n+CLIR: 0,3\r\n\r\nOK\r\n");
  EXPECT_TRUE(SupplementaryServices::execute(u"*#31#", true));
  // Both states change as soon as the request is accepted, before a byte is written.
  EXPECT_EQ(Clir::getStatus(), Clir::cQuerying);
  EXPECT_EQ(SupplementaryServices::getUssdStatus(), SupplementaryServices::cWaitingForNetwork);
  run();
  EXPECT_EQ(lines(), "AT+CLIR?|");
  // The last entry is code 5, action 3 and CLIR status 2, the restricted value that 0,3 stands
  // for. Reading 2 instead of the querying status proves the answer was stored before completion
  // was announced.
  EXPECT_EQ(handler.seen, (std::vector<std::string>{"status 1", "status 0", "completed 5,3 clir 2"}));
  SupplementaryServices::Code code;
  SupplementaryServices::Action action;
  // Still names the service after it has finished and the status is idle again.
  SupplementaryServices::getCurrentSuppService(code, action);
  EXPECT_EQ(code, SupplementaryServices::cClir);
  EXPECT_EQ(action, SupplementaryServices::cInterrogation);
}

TEST_F(ServiceStrings, KnownServicesRunTheirCommands) {
  const struct {
    const char16_t* text;
    const char* lines;
  } cases[] = {
      {u"*31#", "AT+CLIR=1|"},
      {u"#31#", "AT+CLIR=0|"},
      {u"*43#", "AT+CCWA=1,1|"},
      {u"#43#", "AT+CCWA=1,0|"},
      {u"*#43#", "AT+CCWA=1,2|"},
      {u"*#06#", "AT+MARKER|"},  // the serial-number read
  };
  for (const auto& c : cases) {
    port.addInput(kOk);
    EXPECT_TRUE(SupplementaryServices::execute(c.text, true));
    run();
    EXPECT_EQ(lines(), c.lines);
  }
  EXPECT_EQ(links.informationItems, std::vector<int>{6});
  // The cases share state: *31# restricted the number first, and the later #31# allowed it again.
  EXPECT_EQ(Clir::getStatus(), Clir::cAllowed);
}

TEST_F(ServiceStrings, ARecognisedStringIsNeverDialledButANumberBehindClirIs) {
  Handler handler;
  // When taken is false the caller goes on to dial. That holds for a number behind a CLIR prefix,
  // where the prefix applies to that call, and for plain digits. Known services that cannot be run
  // show the message, while *06# and **31# are taken silently.
  const struct {
    const char16_t* text;
    bool taken;
    bool notSupported;
  } cases[] = {
      {u"#31#0123456", false, false},
      {u"*31#0123456", false, false},
      {u"*06#", true, false},
      {u"**31#", true, false},
      {u"**21*+4912345#", true, true},
      {u"**04*1234*5678*5678#", true, true},
      {u"**05*12345678*1234*1234#", true, true},
      {u"0123456", false, false},
  };
  for (const auto& c : cases) {
    shownMessages().clear();
    EXPECT_EQ(SupplementaryServices::execute(c.text, true), c.taken);
    EXPECT_EQ(shownMessages(), c.notSupported ? std::vector<std::u16string>{u"This Supplementary Service is not supported."}
                                              : std::vector<std::u16string>{});
  }
  run();
  EXPECT_EQ(lines(), "");
  EXPECT_TRUE(handler.seen.empty());
}

TEST_F(ServiceStrings, WhileUnregisteredEveryRecognisedStringIsSwallowed) {
  Handler handler;
  links.registration = 2;
  shownMessages().clear();
  // Being taken matters more than being run here: returning false would let the caller dial the
  // code as a number. Even *#06#, which needs no network service, reads nothing.
  for (const char16_t* text : {u"*43#", u"*100#", u"*#06#", u"*06#", u"**04*1234*5678*5678#"}) {
    EXPECT_TRUE(SupplementaryServices::execute(text, true));
  }
  EXPECT_TRUE(SupplementaryServices::execute(u"*#06#", false));
  run();
  EXPECT_EQ(lines(), "");
  EXPECT_TRUE(links.informationItems.empty());
  EXPECT_TRUE(shownMessages().empty());
  EXPECT_TRUE(handler.seen.empty());
  EXPECT_EQ(SupplementaryServices::getUssdStatus(), SupplementaryServices::cIdle);
}

TEST_F(ServiceStrings, ARefusedServiceCommandIsReportedAndNotDialled) {
  Handler handler;
  links.informationRefused = true;
  // Still true although the command was refused. The failure reaches the handler inside this call,
  // as no run() comes before the check.
  EXPECT_TRUE(SupplementaryServices::execute(u"*#06#", true));
  EXPECT_EQ(handler.seen, std::vector<std::string>{"failure"});
  EXPECT_EQ(handler.failures.at(0), GSM::Result(0, 4201, GSM::Result::cStringId));
}

TEST_F(ServiceStrings, AUssdDialogueOfTwoSteps) {
  Handler handler;
  port.answer("AT+CUSD=1,\"*100#\"", kOk);
  port.answer("AT+CUSD=1,\"1\"", kOk);
  EXPECT_TRUE(SupplementaryServices::execute(u"*100#", true));
  run();
  // The OK merely accepts the request; the dialogue stays open until the network's own message
  // arrives.
  EXPECT_EQ(SupplementaryServices::getUssdStatus(), SupplementaryServices::cWaitingForNetwork);
  EXPECT_EQ(port.readTimeouts.back(), 5000u);
  network(1, u"1 Balance 2 Bundles");
  EXPECT_EQ(SupplementaryServices::getUssdStatus(), SupplementaryServices::cWaitingForUser);
  EXPECT_EQ(std::u16string(SupplementaryServices::getNetworkString()), u"1 Balance 2 Bundles");
  // The user's answer is no service string: the caller sends it.
  EXPECT_FALSE(SupplementaryServices::execute(u"1", true));
  // Puts the dialogue back to waiting for the network, which is the second "status 1" below. Mode
  // 0 then ends it normally and its text stays readable.
  SupplementaryServices::sendUssdString(u"1");
  run();
  network(0, u"Balance 5.00");
  EXPECT_EQ(lines(), "AT+CUSD=1,\"*100#\"|AT+CUSD=1,\"1\"|");
  EXPECT_EQ(SupplementaryServices::getUssdStatus(), SupplementaryServices::cIdle);
  EXPECT_EQ(SupplementaryServices::getIdleReason(), SupplementaryServices::cNormalEnd);
  EXPECT_EQ(std::u16string(SupplementaryServices::getNetworkString()), u"Balance 5.00");
  EXPECT_EQ(handler.seen, (std::vector<std::string>{"status 1", "status 2", "status 1", "status 0"}));
}

TEST_F(ServiceStrings, DuringADialogueOnlyNetworkStringsAreSentAsTheAnswer) {
  network(1, u"Enter code");
  port.answer("AT+CUSD=1,\"*#21#\"", kOk);
  shownMessages().clear();
  EXPECT_TRUE(SupplementaryServices::execute(u"**04*1234*5678*5678#", true));
  // The local codes show the message during a dialogue as well, whatever allowNetwork says, and
  // are not sent as the answer.
  EXPECT_TRUE(SupplementaryServices::execute(u"**042*1234*5678*5678#", false));
  EXPECT_EQ(shownMessages().size(), 2u);
  // With the network waiting for an answer this string goes out as USSD text instead of being
  // treated as a forwarding request.
  EXPECT_TRUE(SupplementaryServices::execute(u"*#21#", true));
  run();
  EXPECT_EQ(lines(), "AT+CUSD=1,\"*#21#\"|");
}

TEST_F(ServiceStrings, TheNetworksEndingsAndACancel) {
  Handler handler;
  network(4, u"Not supported");
  EXPECT_EQ(SupplementaryServices::getIdleReason(), SupplementaryServices::cNotSupported);
  EXPECT_EQ(SupplementaryServices::getUssdStatus(), SupplementaryServices::cIdle);
  EXPECT_EQ(std::u16string(SupplementaryServices::getNetworkString()), u"Not supported");
  // An unknown mode is ignored entirely: the text of the previous message stays and no event is
  // added to the two expected below.
  network(7, u"ignored");
  EXPECT_EQ(std::u16string(SupplementaryServices::getNetworkString()), u"Not supported");
  // The modem refuses the cancel, but the dialogue still counts as cancelled by the user, the old
  // text is gone and no failure is reported.
  port.answer("AT+CUSD=2", "\r\n+CME ERROR: 4\r\n");
  SupplementaryServices::cancelUssd();
  run();
  EXPECT_EQ(lines(), "AT+CUSD=2|");
  EXPECT_EQ(SupplementaryServices::getIdleReason(), SupplementaryServices::cCancelledByUser);
  EXPECT_EQ(SupplementaryServices::getNetworkString(), nullptr);
  EXPECT_EQ(handler.seen, (std::vector<std::string>{"status 0", "status 0"}));
}

TEST_F(ServiceStrings, AUssdTextCannotEndItsQuoteOrAddACommand) {
  port.addInput(kOk);
  SupplementaryServices::sendUssdString(u"*100\";+CCFC=0,3,\"0900\"\r\x1A#");
  run();
  EXPECT_EQ(lines(), "AT+CUSD=1,\"*100;+CCFC=0,3,0900#\"|");
}

TEST_F(ServiceStrings, AFailedRequestEndsTheDialogue) {
  Handler handler;
  port.answer("AT+CUSD=1,\"*100#\"", "\r\n+CME ERROR: 30\r\n");
  SupplementaryServices::execute(u"*100#", true);
  run();
  // No status event comes before or after the failure, so a handler has to treat it as the end of
  // the dialogue.
  EXPECT_EQ(handler.seen, std::vector<std::string>{"failure"});
  EXPECT_EQ(SupplementaryServices::getUssdStatus(), SupplementaryServices::cIdle);
}

TEST_F(ServiceStrings, ThePhoneModuleIsOpenedWhenNobodyFollowsTheDialogue) {
  links.serviceAvailable = true;
  network(1, u"Menu");
  EXPECT_EQ(links.executedServices, std::vector<int>{1});
  // From here on somebody follows the dialogue, so the next message must not open the module a
  // second time.
  Handler handler;
  network(0, u"Bye");
  EXPECT_EQ(links.executedServices, std::vector<int>{1});
}

TEST_F(ServiceStrings, TheClirAnswerIsReadFromBothNumbers) {
  // A first number of 1 means restricted and 2 means allowed, whatever follows. With 0 the second
  // number decides: 1 and 3 give restricted, 2 and 4 allowed.
  const struct {
    const char* line;
    Clir::Status status;
  } cases[] = {
      {"+CLIR: 1,4", Clir::cRestricted}, {"+CLIR: 0,1", Clir::cRestricted}, {"+CLIR: 0,3", Clir::cRestricted},
      {"+CLIR: 0,4", Clir::cAllowed},    {"+CLIR: 0,2", Clir::cAllowed},    {"+CLIR: 2,1", Clir::cAllowed},
      {"+CLIR: 0", Clir::cFailed},  // the comma is required
  };
  for (const auto& c : cases) {
    port.answer("AT+CLIR?", std::string("\r\n") + c.line + "\r\n\r\nOK\r\n");
    Clir::query();
    run();
    EXPECT_EQ(Clir::getStatus(), c.status) << c.line;
  }
  port.answer("AT+CLIR=1", "\r\n+CME ERROR: 30\r\n");
  Clir::set(true);
  run();
  EXPECT_EQ(Clir::getStatus(), Clir::cFailed);
}

}  // namespace
