// The sending window's outcomes, told one box at a time.
#include "KitFixture.h"
#include "ScriptedMessageBoxes.h"
#include "SmsApp.h"
#include "hdk/Shell.h"

namespace {

class SmsSending : public kittest::KitTest {
 protected:
  void SetUp() override { hdk::shell::createTaskBar(); }
};

// A refusal that follows a sent message at once, before the window has told
// the first outcome: each is told with its own text, in the order they came.
TEST_F(SmsSending, OutcomesThatComeTogetherAreEachToldInTurn) {
  hdk::testing::ScriptedMessageBoxes boxes;
  boxes.expect(u"Your message was sent successfully.", IDOK);
  boxes.expect(u"There was an error while sending your message.", IDOK);
  boxes.expect(u"Your message was sent successfully.", IDOK);
  constexpr short kSend = 4134;  // the send's operation
  TheSmsApp().OpenSendingCompletion(GSM::Result(kSend), false);
  TheSmsApp().OpenSendingCompletion(GSM::Result(kSend, 500, GSM::Result::cCmsError), false);
  TheSmsApp().OpenSendingCompletion(GSM::Result(kSend), false);
  pump();
  EXPECT_EQ(boxes.shown().size(), 3u);
  EXPECT_EQ(TheSmsApp().m_sendingWindow, nullptr);
}

}  // namespace
