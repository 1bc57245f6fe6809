// Message boxes on the handheld's screen: laid out, answered by taps and
// keys, their owner disabled while they are up, and written to the log.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "FailureScreenshot.h"
#include "HandheldDriver.h"
#include "ScriptedMessageBoxes.h"
#include "TempDevice.h"
#include "hdk/DeviceLog.h"
#include "hdk/DrawLog.h"
#include "hdk/HandheldScreen.h"
#include "hdk/Input.h"
#include "hdk/Text.h"
#include "win32/dialogs.h"
#include "win32/user.h"

namespace {

using hdk::MessageBoxRequest;

class MessageBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program's own window behind the box.
    owner_ = CreateWindowExW(0, u"Static", u"Phone", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
    hdk::testing::HandheldDriver::pump();
  }
  void TearDown() override {
    hdk::setMessageBoxResponder({});
    DestroyWindow(owner_);
  }

  std::string log() const {
    std::ifstream in(hdk::deviceLogFile());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  hdk::testing::TempDevice device_;
  HWND owner_ = nullptr;
};

std::u16string textOf(HWND window) {
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

TEST_F(MessageBoxes, IsOnTheScreenWithItsButtonsItsOwnerDisabledUntilATapAnswers) {
  hdk::testing::FailureScreenshot screenshot([](const std::string& path) { return hdk::HandheldScreen::writePng(path); });
  const std::u16string text = u"Do you really want to make an emergency call? The call goes to the emergency centre "
                              u"of the network you are in.";
  hdk::DrawLog::clear();
  hdk::DrawLog::enable(true);
  bool looked = false;
  hdk::setMessageBoxResponder(hdk::testing::tapping([&](const MessageBoxRequest& box) {
    looked = true;
    EXPECT_FALSE(IsWindowEnabled(owner_));
    EXPECT_EQ(GetForegroundWindow(), box.box);
    RECT frame{};
    GetWindowRect(box.box, &frame);
    EXPECT_GE(frame.left, 0);
    EXPECT_LE(frame.right, 240);
    EXPECT_GE(frame.top, 26);     // below the task bar
    EXPECT_LE(frame.bottom, 294);  // above the menu bar
    // Its buttons, in order, the default one focused for Return.
    std::vector<std::u16string> labels;
    for (int id : {IDYES, IDNO, IDCANCEL}) {
      HWND button = GetDlgItem(box.box, id);
      if (!button) continue;
      labels.push_back(textOf(button));
      RECT place{};
      GetWindowRect(button, &place);
      EXPECT_GE(place.left, frame.left);
      EXPECT_LE(place.right, frame.right);
      EXPECT_LE(place.bottom, frame.bottom);
    }
    EXPECT_EQ(labels, (std::vector<std::u16string>{u"Yes", u"No", u"Cancel"}));
    EXPECT_EQ(GetFocus(), GetDlgItem(box.box, IDNO));
    // The caption and the text, wrapped over lines that stay inside the box.
    bool caption = false;
    std::u16string lines;
    int lineCount = 0;
    std::vector<RECT> textAreas;
    for (const auto& t : hdk::DrawLog::texts()) {
      RECT onScreen{t.bounds.left + frame.left, t.bounds.top + frame.top, t.bounds.right + frame.left,
                    t.bounds.bottom + frame.top};
      if (t.surface == "title bar") onScreen = t.bounds;
      textAreas.push_back(onScreen);
      if (t.surface == "title bar") continue;
      caption |= t.text == u"Phone";
      if (t.text == u"Phone" || t.text == u"?" || t.text == u"Yes" || t.text == u"No" || t.text == u"Cancel") continue;
      lines += (lines.empty() ? u"" : u" ") + t.text;
      ++lineCount;
      EXPECT_LE(onScreen.right, frame.right) << hdk::toUtf8(t.text);
    }
    EXPECT_TRUE(caption);
    EXPECT_GE(lineCount, 3);  // wrapped
    EXPECT_NE(lines.find(text), std::u16string::npos) << hdk::toUtf8(lines);
    hdk::DrawLog::enable(false);
    auto picture = hdk::testing::HandheldDriver::compareScreen(std::string(GOLDEN_DIR) + "/messagebox.png", textAreas);
    EXPECT_TRUE(picture.matches) << picture.message;
    return IDYES;
  }));
  EXPECT_EQ(MessageBoxW(owner_, text.c_str(), u"Phone", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2), IDYES);
  EXPECT_TRUE(looked);
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(log(), "message box: Phone: " + hdk::toUtf8(text) + "\n");
}

TEST_F(MessageBoxes, ReturnPressesTheDefaultButtonAndEscapeCancelOrNo) {
  struct Case {
    UINT type;
    UINT key;
    int answer;
  };
  const Case cases[] = {{MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
                        {MB_YESNO, VK_RETURN, IDYES},
                        {MB_YESNO, VK_ESCAPE, IDNO},
                        {MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
                        {MB_OK, VK_ESCAPE, IDOK},
                        {MB_YESNOCANCEL | MB_DEFBUTTON3, VK_RETURN, IDCANCEL},
                        {MB_YESNOCANCEL, VK_ESCAPE, IDCANCEL},
                        {MB_RETRYCANCEL, VK_RETURN, IDRETRY}};
  for (const Case& c : cases) {
    hdk::setMessageBoxResponder([&](const MessageBoxRequest&) {
      hdk::input::key(c.key, true);
      hdk::input::key(c.key, false);
    });
    EXPECT_EQ(MessageBoxW(owner_, u"Modem not found", u"HDX", c.type), c.answer) << c.type << " key " << c.key;
  }
}

TEST_F(MessageBoxes, ScriptedAnswersAreTappedAndAnUnexpectedBoxFails) {
  {
    hdk::testing::ScriptedMessageBoxes boxes;
    boxes.expect(u"battery", IDCANCEL);
    EXPECT_EQ(MessageBoxW(owner_, u"The jacket battery is empty", u"HDX", MB_OKCANCEL | MB_ICONEXCLAMATION), IDCANCEL);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, u"HDX");
  }
  // The unexpected box is sent Escape: No.
  EXPECT_NONFATAL_FAILURE(
      {
        hdk::testing::ScriptedMessageBoxes boxes;
        EXPECT_EQ(MessageBoxW(nullptr, u"Modem not found", u"HDX", MB_YESNO), IDNO);
      },
      "Modem not found");
  // A button the box does not have.
  EXPECT_NONFATAL_FAILURE(
      {
        hdk::testing::ScriptedMessageBoxes boxes;
        boxes.expect(u"Modem", IDRETRY);
        EXPECT_EQ(MessageBoxW(nullptr, u"Modem not found", u"HDX", MB_OKCANCEL), IDCANCEL);
      },
      "has no button Retry");
  EXPECT_NONFATAL_FAILURE(
      {
        hdk::testing::ScriptedMessageBoxes boxes;
        boxes.expect(u"never", IDOK);
      },
      "never shown");
}

TEST_F(MessageBoxes, ATestProgramsBoxWithoutAResponderEndsItWithTheText) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        setenv("HDK_MESSAGEBOX_FAIL_IN", program_invocation_short_name, 1);
        MessageBoxW(nullptr, u"Line one\nline two", u"HDX", MB_OK);
      },
      "unexpected message box: HDX: Line one");
}

TEST(MessageBoxButtons, DefaultAndEscapeFollowTheType) {
  struct Case {
    UINT type;
    int byReturn;
    int byEscape;
  };
  const Case cases[] = {{MB_OK, IDOK, IDOK},
                        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL, IDCANCEL},
                        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY, 0},
                        {MB_YESNO, IDYES, IDNO},
                        {MB_YESNO | MB_DEFBUTTON3, IDYES, IDNO},  // no third button: the first
                        {MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL, IDCANCEL},
                        {0x0F, IDOK, IDOK}};
  for (const auto& c : cases) {
    EXPECT_EQ(hdk::defaultMessageBoxButton(c.type), c.byReturn) << c.type;
    EXPECT_EQ(hdk::escapeMessageBoxButton(c.type), c.byEscape) << c.type;
  }
}

}  // namespace
