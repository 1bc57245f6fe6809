#include <gtest/gtest.h>

#include "win32/cursor.h"
#include "win32/errors.h"

namespace {

TEST(Cursor, SetCursorAnswersTheOneBeforeSoACallerCanPutItBack) {
  HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  ASSERT_NE(wait, nullptr);
  ASSERT_NE(wait, arrow);
  HCURSOR before = SetCursor(wait);
  EXPECT_EQ(GetCursor(), wait);
  EXPECT_EQ(SetCursor(before), wait);
  EXPECT_EQ(GetCursor(), before);
}

TEST(Cursor, OnlyTheSystemsCursorsLoad) {
  SetLastError(0);
  EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(32513)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  int module = 0;
  EXPECT_EQ(LoadCursorW(reinterpret_cast<HINSTANCE>(&module), IDC_WAIT), nullptr);
}

}  // namespace
