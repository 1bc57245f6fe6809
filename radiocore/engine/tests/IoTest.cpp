#include "Io.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BatteryDepletedEvent.h"
#include "DeviceImpl.h"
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

// The jacket's battery as "+CBC" reports it (27.007 <bcs>, <bcl>): only a
// jacket that runs on its battery warns of a low level, each threshold once
// on the way down; no battery or a power fault reads level 0 without warning.
TEST_F(IoTest, AJacketWarnsOfALowBatteryOnlyWhileItRunsOnIt) {
  const auto text = [](UINT id) {
    GSM::Io::showErrorMessage(id);
    const std::u16string shown = shownBoxes.back().first;
    shownBoxes.clear();
    return shown;
  };
  const std::u16string low = text(4519), veryLow = text(4520), criticallyLow = text(4521);
  struct Step {
    int status;
    int level;
    std::u16string warning;
  };
  const Step steps[] = {
      {2, 0, u""},  // no battery
      {3, 0, u""},  // power fault
      {1, 3, u""},  // charging
      {0, 50, u""},
      {0, 12, low},
      {0, 11, u""},
      {0, 7, veryLow},
      {0, 3, criticallyLow},
      {2, 0, u""},
  };
  DeviceImpl& device = *DeviceImpl::get();
  for (const Step& step : steps) {
    device.setJacketBattery(step.level, step.status);
    EXPECT_EQ(shownBoxes.empty() ? u"" : shownBoxes.back().first, step.warning)
        << "bcs " << step.status << ", bcl " << step.level;
    shownBoxes.clear();
  }
  device.shutdown();
}

}  // namespace
