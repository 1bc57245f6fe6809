// The desktop side's clipboard, movable memory and system texts as a program
// uses them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TempDevice.h"
#include "hdk/Shell.h"
#include "win32/desktop.h"
#include "win32/errors.h"
#include "win32/kernel.h"
#include "win32/shellapi.h"

namespace {

HGLOBAL textBlock(const char* text) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
  std::memcpy(GlobalLock(memory), text, std::strlen(text) + 1);
  GlobalUnlock(memory);
  return memory;
}

TEST(DesktopCallsTest, ClipboardTextThroughMovableMemory) {
  hdk::testing::TempDevice side;
  EXPECT_EQ(SetClipboardData(CF_TEXT, textBlock("x")), nullptr);  // not open
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CLIPBOARD_NOT_OPEN));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL memory = textBlock("line one\r\nline two");
  EXPECT_EQ(SetClipboardData(CF_TEXT, memory), memory);
  ASSERT_TRUE(CloseClipboard());

  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE read = GetClipboardData(CF_TEXT);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(read))), "line one\r\nline two");
  EXPECT_FALSE(GlobalUnlock(read));  // the last lock ended
  EXPECT_EQ(GetLastError(), 0u);
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_TRUE(CloseClipboard());
}

TEST(DesktopCallsTest, SystemTextsAndMailLinks) {
  hdk::testing::TempDevice side;
  WCHAR text[256];
  ASSERT_GT(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, 5,
                           MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, 256, nullptr),
            0u);
  EXPECT_EQ(std::u16string(text), u"Access is denied.\r\n");
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x2FF00003, 0, text, 256, nullptr), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_MR_MID_NOT_FOUND));

  hdk::shell::clearRecordedStarts();
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.lpVerb = u"open";
  info.lpFile = u"mailto:support@example.org?subject=Log&body=a%0d%0ab";
  ASSERT_TRUE(ShellExecuteExW(&info));
  EXPECT_GT(reinterpret_cast<uintptr_t>(info.hInstApp), 32u);
  ASSERT_EQ(hdk::shell::recordedStarts().size(), 1u);
  EXPECT_EQ(hdk::shell::recordedStarts()[0].arguments, info.lpFile);
}

}  // namespace
