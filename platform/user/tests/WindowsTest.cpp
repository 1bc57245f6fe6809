// Window classes, windows and their fields within one process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDevice.h"
#include "win32/errors.h"
#include "win32/user.h"

namespace {

std::vector<std::pair<HWND, UINT>> seen;

LRESULT recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE || message == WM_DESTROY || message == WM_NCDESTROY) seen.push_back({window, message});
  if (message == WM_CREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    if (create->lpCreateParams == reinterpret_cast<void*>(-1)) return -1;  // refuses to be created
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class Windows : public ::testing::Test {
 protected:
  void SetUp() override {
    seen.clear();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = recordingProcedure;
    windowClass.cbWndExtra = 16;
    windowClass.lpszClassName = u"TestWindowClass";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
  }
  void TearDown() override { UnregisterClassW(u"TestWindowClass", nullptr); }

  HWND create(const char16_t* title, DWORD style = 0, HWND parent = nullptr, void* param = nullptr) {
    return CreateWindowExW(0, u"TestWindowClass", title, style, 0, 0, 10, 10, parent, nullptr, nullptr, param);
  }

  hdk::testing::TempDevice device_;
};

TEST_F(Windows, ClassesAreNamedWithoutCaseAndRefuseDuplicates) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.lpszClassName = u"testwindowCLASS";
  EXPECT_EQ(RegisterClassW(&windowClass), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  HWND window = create(u"one");
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(UnregisterClassW(u"TESTWINDOWCLASS", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_FALSE(UnregisterClassW(u"NoSuchClass", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
}

TEST_F(Windows, DestroyTakesOwnedAndChildWindowsAlong) {
  HWND top = create(u"top");
  HWND child = create(u"child", WS_CHILD, top);
  HWND owned = create(u"owned", 0, child);  // owned by the child's top-level window
  ASSERT_TRUE(top && child && owned);
  EXPECT_EQ(GetParent(child), top);
  EXPECT_EQ(GetParent(owned), top);
  seen.clear();
  EXPECT_TRUE(DestroyWindow(top));
  const std::vector<std::pair<HWND, UINT>> expected = {
      {owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {top, WM_DESTROY},
      {child, WM_DESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
  EXPECT_EQ(seen, expected);
  for (HWND window : {top, child, owned}) EXPECT_FALSE(IsWindow(window));
}

TEST_F(Windows, CreationRefusedByTheProcedureGivesNoWindow) {
  EXPECT_EQ(create(u"refused", 0, nullptr, reinterpret_cast<void*>(-1)), nullptr);
  EXPECT_EQ(FindWindowW(u"TestWindowClass", nullptr), nullptr);
  EXPECT_EQ(create(u"child without parent", WS_CHILD), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD));
}

TEST_F(Windows, LongsAndExtraBytes) {
  HWND window = create(u"longs", WS_VISIBLE);
  int marker = 0;
  EXPECT_EQ(SetWindowLongPtrW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&marker)), 0);
  EXPECT_EQ(GetWindowLongPtrW(window, GWL_USERDATA), reinterpret_cast<LONG_PTR>(&marker));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), WS_VISIBLE);
  EXPECT_EQ(SetWindowLongW(window, 4, 0x12345678), 0);
  EXPECT_EQ(GetWindowLongW(window, 4), 0x12345678);
  EXPECT_EQ(SetWindowLongPtrW(window, 8, -5), 0);
  EXPECT_EQ(GetWindowLongPtrW(window, 8), -5);
  EXPECT_EQ(GetWindowLongW(window, 13), 0);  // four bytes from 13 run past the 16 extra bytes
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  EXPECT_EQ(GetWindowLongPtrW(window, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&recordingProcedure));
  DestroyWindow(window);
  EXPECT_EQ(GetWindowLongW(window, GWL_STYLE), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(Windows, TextFindAndEnumerate) {
  HWND first = create(u"PhoneBook");
  HWND second = create(u"Other");
  HWND child = create(u"PhoneBook", WS_CHILD, second);
  EXPECT_EQ(FindWindowW(u"testwindowclass", u"phonebook"), first);
  EXPECT_EQ(FindWindowW(nullptr, u"Other"), second);
  EXPECT_EQ(FindWindowW(u"TestWindowClass", nullptr), second) << "newest first";
  ASSERT_TRUE(SetWindowTextW(first, u"Renamed"));
  EXPECT_EQ(FindWindowW(nullptr, u"PhoneBook"), nullptr) << "children are not found";
  EXPECT_EQ(FindWindowW(nullptr, u"Renamed"), first);
  WCHAR text[5];
  EXPECT_EQ(GetWindowTextW(first, text, 5), 4);
  EXPECT_EQ(std::u16string(text), u"Rena");
  EXPECT_EQ(GetWindowTextLengthW(first), 7);

  std::vector<HWND> all;
  EnumWindows([](HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&all));
  EXPECT_EQ(all, (std::vector<HWND>{second, first}));
  DestroyWindow(first);
  DestroyWindow(second);
  EXPECT_FALSE(IsWindow(child));
}

TEST_F(Windows, MessagesToADestroyedWindowFail) {
  HWND window = create(u"gone");
  ASSERT_TRUE(PostMessageW(window, WM_APP, 1, 2));
  DestroyWindow(window);
  EXPECT_FALSE(PostMessageW(window, WM_APP, 1, 2));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  SetLastError(0);
  EXPECT_EQ(SendMessageW(window, WM_APP, 1, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(DestroyWindow(window));
  MSG message;
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) << "its posted message went with it";
  EXPECT_FALSE(SetWindowTextW(window, u"x"));
  EXPECT_EQ(SendMessageW(reinterpret_cast<HWND>(0x7FFFFFF0), WM_APP, 0, 0), 0);
}

}  // namespace
