// The updater's exceptions and boxes as a person reads them, and the log
// window's lines, clipboard copy and mail link.
#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "ScriptedMessageBoxes.h"
#include "Exceptions.h"
#include "Log.h"
#include "Messages.h"
#include "TempDevice.h"
#include "hdk/MessageBoxes.h"
#include "hdk/Shell.h"
#include "hdk/Text.h"
#include "win32/desktop.h"
#include "win32/errors.h"
#include "win32/kernel.h"

namespace {

std::u16string chainOf(UINT id, auto thrower) {
  try {
    thrower();
  } catch (...) {
    Exception* chain = TakeHandled();
    std::u16string text = IdChainText(id, chain);
    FreeChain(chain);
    return text;
  }
  return u"nothing thrown";
}

TEST(ReportTest, ChainsAndTheirTexts) {
  hdk::testing::TempDevice side;
  EXPECT_EQ(chainOf(1550, [] { throw DWORD(5); }), u"Cannot continue execution.\r\nAccess is denied.");
  EXPECT_EQ(chainOf(1550, [] { RaiseError(0x2FF00003); }), u"Cannot continue execution.\r\nError: 0x2ff00003.");
  EXPECT_EQ(chainOf(1552, [] { RaiseText(nullptr); }), u"Cannot prepare the system for formatting.\r\n<(null)>");
  EXPECT_EQ(chainOf(1550, [] { throw std::runtime_error("disk gone"); }),
            u"Cannot continue execution.\r\ndisk gone");
  EXPECT_EQ(chainOf(1550, [] { throw 7; }), u"Cannot continue execution.\r\nUnknown exception.");
  // Three deep: the page's message, its cause, the cause's cause.
  EXPECT_EQ(chainOf(1552,
                    [] {
                      try {
                        RaiseError(2);
                      } catch (...) {
                        throw WrapHandled(1550);
                      }
                    }),
            u"Cannot prepare the system for formatting.\r\nCannot continue execution.\r\n"
            u"The system cannot find the file specified.");
  // A missing string.
  Exception* missing = MakeIdException(4242);
  EXPECT_TRUE(std::regex_match(hdk::toUtf8(missing->Text()), std::regex("<error: 0x[0-9a-f]+>")));
  FreeChain(missing);
  EXPECT_EQ(IdChainText(4242, nullptr), u"<?" u"?>");

  std::vector<std::u16string> boxes;
  hdk::setMessageBoxResponder(hdk::testing::tapping([&](const hdk::MessageBoxRequest& box) {
    boxes.push_back(box.text);
    return IDOK;
  }));
  ShowIdErrorBox(1550, 5);
  ShowTextErrorBox(u"Cannot execute the mail client.", 0x2FF00003);
  hdk::setMessageBoxResponder({});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], u"Cannot continue execution.\nAccess is denied.0x5");
  EXPECT_EQ(boxes[1], u"Cannot execute the mail client.\n0x2ff00003");
}

TEST(ReportTest, TheLogWindowCopiesAndMailsItsLines) {
  hdk::testing::TempDevice side;
  SetLastError(1234);
  LogLine(u"dropped: no window yet %d", 1);
  EXPECT_EQ(GetLastError(), 1234u);

  HWND window = CDlgLog::Create(GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(IsWindowVisible(window));
  SetLastError(77);
  LogLine(u"Writing %s: %d bytes", u"\\Velmor DISK\\a.bin", 25000);
  EXPECT_EQ(GetLastError(), 77u);
  LogLine(u"He said \"done\" & left #1 at 100%%?");
  std::u16string text = CDlgLog::Text();
  std::regex lines(R"(\d{10}: Writing \\Velmor DISK\\a\.bin: 25000 bytes\r\n\d{10}: He said "done" & left #1 at 100%\?)");
  EXPECT_TRUE(std::regex_match(hdk::toUtf8(text), lines)) << hdk::toUtf8(text);

  ASSERT_TRUE(CDlgLog::CopyToClipboard());
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE copied = GetClipboardData(CF_TEXT);
  ASSERT_NE(copied, nullptr);
  // The copy is the text as it was; the clipboard's own close line came after.
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(copied))), hdk::toUtf8(text));
  GlobalUnlock(copied);
  CloseClipboard();

  // With the clipboard held elsewhere, the box says in the log's own words
  // what failed, and why.
  std::vector<std::u16string> boxes;
  hdk::setMessageBoxResponder(hdk::testing::tapping([&](const hdk::MessageBoxRequest& box) {
    boxes.push_back(box.text);
    return IDOK;
  }));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(CDlgLog::CopyToClipboard());
  CloseClipboard();
  hdk::setMessageBoxResponder({});
  EXPECT_EQ(boxes, std::vector<std::u16string>{u"Cannot copy the log to the clipboard.\nAccess is denied.0x5"});

  hdk::shell::clearRecordedStarts();
  ASSERT_TRUE(CDlgLog::SendMail());
  ASSERT_EQ(hdk::shell::recordedStarts().size(), 1u);
  std::string link = hdk::toUtf8(hdk::shell::recordedStarts()[0].arguments);
  EXPECT_EQ(link.rfind("mailto:support@velmor.example?subject=Svinst%20Log&body=", 0), 0u) << link;
  std::string body = link.substr(link.find("&body=") + 6);
  EXPECT_EQ(body.find('"'), std::string::npos);
  EXPECT_EQ(body.find("%22"), std::string::npos);  // quotes are removed, not sent
  EXPECT_EQ(body.find_first_of("&#? "), std::string::npos) << body;
  EXPECT_NE(body.find("%0D%0A"), std::string::npos);
  EXPECT_NE(body.find("%26%20left%20%231%20at%20100%25%3F"), std::string::npos) << body;

  DestroyWindow(window);
  LogLine(u"dropped again");
  EXPECT_EQ(CDlgLog::Text(), u"");
}

}  // namespace
