#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ScriptedMessageBoxes.h"
#include "TempDevice.h"
#include "hdk/DeviceLog.h"
#include "win32/user.h"

namespace {

TEST(MessageBox, ScriptedAnswersAreReturned) {
  hdk::testing::ScriptedMessageBoxes boxes;
  boxes.expect(u"battery", IDCANCEL);
  EXPECT_EQ(MessageBoxW(nullptr, u"The jacket battery is empty", u"HDX", MB_OKCANCEL | MB_ICONEXCLAMATION),
            IDCANCEL);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].caption, u"HDX");
}

TEST(MessageBox, AnUnexpectedBoxFailsWithItsText) {
  EXPECT_NONFATAL_FAILURE(
      {
        hdk::testing::ScriptedMessageBoxes boxes;
        EXPECT_EQ(MessageBoxW(nullptr, u"Modem not found", u"HDX", MB_YESNO | MB_DEFBUTTON2), IDNO);
      },
      "Modem not found");
  EXPECT_NONFATAL_FAILURE(
      {
        hdk::testing::ScriptedMessageBoxes boxes;
        boxes.expect(u"never", IDOK);
      },
      "never shown");
}

TEST(MessageBox, WithoutResponderTheLogTakesItAndTheDefaultButtonAnswers) {
  hdk::testing::TempDevice device;
  EXPECT_EQ(MessageBoxW(nullptr, u"Line one\nline two", u"HDX", MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
  std::ifstream in(hdk::deviceLogFile());
  std::stringstream log;
  log << in.rdbuf();
  EXPECT_EQ(log.str(), "message box: HDX: Line one line two\n");
}

TEST(MessageBox, DefaultButtonFollowsTypeAndFlag) {
  struct Case {
    UINT type;
    int button;
  };
  const Case cases[] = {{MB_OK, IDOK},
                        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
                        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
                        {MB_YESNO, IDYES},
                        {MB_YESNO | MB_DEFBUTTON3, IDYES},  // no third button: the first
                        {MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
                        {0x0F, IDOK}};
  for (const auto& c : cases) EXPECT_EQ(hdk::defaultMessageBoxButton(c.type), c.button) << c.type;
}

}  // namespace
