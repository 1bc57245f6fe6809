// The IP address control as a program gets it: "netui.dll" loaded by name
// registers the class, and the control answers the IPM_ messages and typing.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "IpAddressFields.h"
#include "TempDevice.h"
#include "win32/commctrl.h"

namespace {

using hdk::netui::IpAddressFields;

std::vector<int> changes;

LRESULT host(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) changes.push_back(LOWORD(wParam));
  return DefWindowProcW(window, message, wParam, lParam);
}

class IpAddressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto windows = device_.path() / "fs" / "Windows";
    std::filesystem::create_directories(windows);
    std::filesystem::copy_file(NETUI_PATH, windows / "netui.dll");
    library_ = LoadLibraryW(u"netui.dll");
    ASSERT_NE(library_, nullptr);
    auto registerClass = reinterpret_cast<BOOL (*)(HINSTANCE)>(GetProcAddressW(library_, u"RegisterIPClass"));
    unregisterClass_ = reinterpret_cast<BOOL (*)(HINSTANCE)>(GetProcAddressW(library_, u"UnregisterIPClass"));
    ASSERT_NE(registerClass, nullptr);
    ASSERT_NE(unregisterClass_, nullptr);
    ASSERT_TRUE(registerClass(GetModuleHandleW(nullptr)));
    WNDCLASSW info{};
    info.lpfnWndProc = host;
    info.lpszClassName = u"IpHost";
    RegisterClassW(&info);
    host_ = CreateWindowExW(0, u"IpHost", u"", WS_POPUP, 0, 0, 240, 100, nullptr, nullptr, nullptr, nullptr);
    control_ = CreateWindowExW(0, WC_IPADDRESSW, u"", WS_CHILD | WS_VISIBLE, 10, 10, 120, 20, host_,
                               reinterpret_cast<HMENU>(8040), nullptr, nullptr);
    ASSERT_NE(control_, nullptr);
    changes.clear();
  }
  void TearDown() override {
    DestroyWindow(host_);
    EXPECT_TRUE(unregisterClass_(GetModuleHandleW(nullptr)));
    FreeLibrary(library_);
  }

  void type(std::u16string_view text) {
    for (char16_t c : text) SendMessageW(control_, WM_CHAR, c, 0);
  }
  DWORD address(int* filled = nullptr) {
    DWORD value = 0xDEADBEEF;
    int n = static_cast<int>(SendMessageW(control_, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&value)));
    if (filled) *filled = n;
    return value;
  }

  hdk::testing::TempDevice device_;
  HMODULE library_ = nullptr;
  BOOL (*unregisterClass_)(HINSTANCE) = nullptr;
  HWND host_ = nullptr;
  HWND control_ = nullptr;
};

TEST_F(IpAddressTest, AddressesGoInAndOutAsOneNumber) {
  EXPECT_TRUE(SendMessageW(control_, IPM_ISBLANK, 0, 0));
  int filled = -1;
  EXPECT_EQ(address(&filled), 0u);
  EXPECT_EQ(filled, 0);
  SendMessageW(control_, IPM_SETADDRESS, 0, static_cast<LPARAM>(MAKEIPADDRESS(192, 168, 1, 20)));
  EXPECT_EQ(address(&filled), 0xC0A80114u);
  EXPECT_EQ(filled, 4);
  WCHAR text[20] = {};
  GetWindowTextW(control_, text, 20);
  EXPECT_EQ(std::u16string_view(text), u"192.168.1.20");
  SendMessageW(control_, IPM_CLEARADDRESS, 0, 0);
  EXPECT_TRUE(SendMessageW(control_, IPM_ISBLANK, 0, 0));
  EXPECT_FALSE(SendMessageW(control_, IPM_SETRANGE, 4, MAKEIPRANGE(1, 2)));  // no fifth field
}

TEST_F(IpAddressTest, TypingFillsTheFieldsAndTellsTheParent) {
  type(u"10.0.255.");
  type(u"7");
  int filled = 0;
  EXPECT_EQ(address(&filled), MAKEIPADDRESS(10, 0, 255, 7));
  EXPECT_EQ(filled, 4);
  EXPECT_EQ(changes.size(), 7u);  // one per digit
  EXPECT_EQ(changes[0], 8040);
  SendMessageW(control_, WM_CHAR, u'\b', 0);
  EXPECT_EQ(address(&filled), MAKEIPADDRESS(10, 0, 255, 0));
  EXPECT_EQ(filled, 3);
}

TEST(IpAddressFieldsTest, DigitsMoveOnWhenAFieldIsFullAndStayInRange) {
  struct Case {
    const char16_t* typed;
    const char16_t* shown;
  } cases[] = {
      {u"1921681", u"192.168.1."},  // three digits fill a field
      {u"30", u"30..."},            // no third digit fits after 30: it moves on
      {u"999", u"99.9.."},
      {u"256", u"255..."},          // above the range: its top
      {u"1..2", u"1.2.."},          // a dot in a blank field stays there
      {u"1.2.3.4.5", u"1.2.3.45"},
  };
  for (const Case& c : cases) {
    IpAddressFields fields;
    for (const char16_t* p = c.typed; *p; ++p) fields.type(*p);
    EXPECT_EQ(fields.text(), c.shown) << std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed));
  }
  IpAddressFields ranged;
  ASSERT_TRUE(ranged.setRange(0, 1, 223));
  ranged.setText(u"240.1.1.1");
  DWORD value = 0;
  EXPECT_EQ(ranged.address(value), 4);
  EXPECT_EQ(value, MAKEIPADDRESS(223, 1, 1, 1));
}

}  // namespace
