#include "Io.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BatteryDepletedEvent.h"
#include "ErrorMessageBox.h"

// This program stands in for the platform's message box and keeps what it
// was asked to show.
namespace {
std::vector<std::pair<std::u16string, std::u16string>> shownBoxes;
}  // namespace

void showErrorMessageBox(const WCHAR* text, const WCHAR* caption) { shownBoxes.emplace_back(text, caption); }

namespace {

class IoTest : public ::testing::Test {
 protected:
  void SetUp() override { shownBoxes.clear(); }
  std::u16string lastText() const { return shownBoxes.empty() ? u"<none>" : shownBoxes.back().first; }
};

TEST_F(IoTest, ShowsTextsResultsAndTheirJoinUnderTheCaption) {
  GSM::Io::showErrorMessage(u"Plain");
  EXPECT_EQ(shownBoxes.back(), (std::pair<std::u16string, std::u16string>{u"Plain", u"HDX"}));
  GSM::Io::showErrorMessage(static_cast<const WCHAR*>(nullptr));
  EXPECT_EQ(lastText(), u"");
  GSM::Io::showErrorMessage(4201u);
  EXPECT_EQ(lastText(), u"Not enough memory available");
  GSM::Io::showErrorMessage(u"Saving", u"disk full");
  EXPECT_EQ(lastText(), u"Saving\r\ndisk full");
  GSM::Io::showErrorMessage(nullptr, u"only the detail");
  EXPECT_EQ(lastText(), u"\r\nonly the detail");
  GSM::Io::showErrorMessage(GSM::Result(4122, 4213, GSM::Result::cStringId));
  EXPECT_EQ(lastText(), u"Cannot dial.\n\nThe device is not responding to the command.");
  GSM::Io::showErrorMessage(u"Call 2", GSM::Result(0, 4202, GSM::Result::cStringId));
  EXPECT_EQ(lastText(), u"Call 2\r\nCommunication error.");
  EXPECT_EQ(shownBoxes.size(), 7u);
}

// The dispatch runs on the user-interface thread: the box is shown there, not
// on the thread that read the modem's line.
TEST_F(IoTest, ADepletedJacketBatteryIsToldOnTheDispatchingThread) {
  (new BatteryDepletedEvent())->dispatch();
  EXPECT_EQ(lastText(), u"The battery of the Halcyon Deck is completely depleted. HDX will terminate.");
}

}  // namespace
