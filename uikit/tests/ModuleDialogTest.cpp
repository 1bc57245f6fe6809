/*
 * Exercises a module dialog through real windows: the hidden owner it can be given, the command
 * bar that follows its visibility and foreground state, and the windows it owns in turn. Each test
 * creates a dialog, changes window state and reads the outcome back through handles and Win32
 * calls. Foreground changes take effect through messages, so those steps pump before they check.
 */
#include "CModuleDialog.h"
#include "KitFixture.h"
#include "hdk/Input.h"
#include "kit.h"

namespace {

using hdk::testing::HandheldDriver;
using kittest::KitTest;

class ModuleDialogTest : public KitTest {};

std::u16string TextOf(HWND window) { return HandheldDriver::textOf(window); }

TEST_F(ModuleDialogTest, TheOwnerTakesTheDialogsCaptionAndGoesWithIt) {
  CModuleDialog dialog(IDD_MODULE, nullptr);
  ASSERT_TRUE(dialog.CreateWithOwner(IDD_MODULE));
  CWnd* owner = dialog.GetOwnerWindow();
  ASSERT_NE(owner, nullptr);
  // The handle is copied now because GetOwnerWindow returns null after DestroyWindow, while
  // IsWindow still needs a value to ask about.
  HWND ownerWindow = owner->m_hWnd;
  EXPECT_EQ(::GetParent(dialog.m_hWnd), ownerWindow);
  EXPECT_FALSE(::IsWindowVisible(ownerWindow));
  EXPECT_EQ(TextOf(ownerWindow), u"Messages");
  dialog.DestroyWindow();
  EXPECT_FALSE(::IsWindow(ownerWindow));
  EXPECT_EQ(dialog.GetOwnerWindow(), nullptr);
}

// A dialog that cannot be made leaves no hidden top-level window behind.
TEST_F(ModuleDialogTest, AFailedCreationLeavesNoOwner) {
  int before = 0;
  // EnumWindows also visits hidden top-level windows, so an invisible owner left behind would
  // raise the count. A plain callback cannot capture, so the counter travels through LPARAM;
  // returning TRUE keeps the enumeration going.
  EnumWindows([](HWND, LPARAM count) { ++*reinterpret_cast<int*>(count); return TRUE; },
              reinterpret_cast<LPARAM>(&before));
  CModuleDialog dialog(9999, nullptr);
  EXPECT_FALSE(dialog.CreateWithOwner(9999));
  EXPECT_EQ(dialog.GetOwnerWindow(), nullptr);
  int after = 0;
  EnumWindows([](HWND, LPARAM count) { ++*reinterpret_cast<int*>(count); return TRUE; },
              reinterpret_cast<LPARAM>(&after));
  EXPECT_EQ(after, before);
}

TEST_F(ModuleDialogTest, TheCommandBarShowsOnlyWhileTheDialogIsVisibleAndInFront) {
  CModuleDialog dialog(IDD_MODULE, nullptr);
  ASSERT_TRUE(dialog.CreateWithOwner(IDD_MODULE));
  ASSERT_TRUE(dialog.CreateCommandBar(IDM_MODULE_BAR, 0));
  CCommandBar& bar = dialog.GetCommandBar();
  EXPECT_EQ(bar.GetDlgCtrlID(), 0xE800);
  dialog.ShowWindow(SW_SHOW);
  dialog.SetForegroundWindow();
  pump();
  EXPECT_TRUE(bar.IsWindowVisible());

  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, nullptr, u"Other", WS_POPUP | WS_VISIBLE, 0, 26, 240, 100, nullptr, nullptr));
  // Another window in front: nothing moves, yet the bar goes, and a tap
  // where it was reaches no menu of the dialog's.
  other.SetForegroundWindow();
  pump();
  EXPECT_TRUE(dialog.IsWindowVisible());
  EXPECT_FALSE(bar.IsWindowVisible()) << "another window is in front";
  // The other window covers y 26 to 126 only, so it cannot be what keeps the bar from being found
  // at y 310: the bar itself must be out of hit testing.
  EXPECT_NE(hdk::input::topLevelWindowAt(POINT{20, 310}), bar.m_hWnd);

  dialog.SetForegroundWindow();
  pump();
  EXPECT_TRUE(bar.IsWindowVisible());
  EXPECT_EQ(::GetForegroundWindow(), dialog.m_hWnd) << "the bar shows without taking the front";
  dialog.ShowWindow(SW_HIDE);
  // There is no pump here: the bar must be hidden by the time ShowWindow returns.
  EXPECT_FALSE(bar.IsWindowVisible());

  ASSERT_TRUE(dialog.RebuildCommandBar(IDM_MODULE_BAR, 0));
  EXPECT_NE(bar.GetMenu(), nullptr);
  other.DestroyWindow();
  dialog.DestroyWindow();
}

TEST_F(ModuleDialogTest, KeepingActiveAndHidingOwnedWindows) {
  CWnd active;
  ASSERT_TRUE(active.CreateEx(0, nullptr, u"Active", WS_POPUP | WS_VISIBLE, 0, 26, 240, 100, nullptr, nullptr));
  ::SetActiveWindow(active.m_hWnd);
  CModuleDialog notice(IDD_MODULE, nullptr);
  ASSERT_TRUE(notice.CreateKeepingActive(IDD_MODULE));
  EXPECT_EQ(::GetActiveWindow(), active.m_hWnd);
  EXPECT_EQ(notice.GetOwnerWindow(), nullptr);

  CWnd owned;
  ASSERT_TRUE(owned.CreateEx(0, nullptr, u"Owned", WS_POPUP | WS_VISIBLE, 0, 26, 100, 100, notice.m_hWnd, nullptr));
  EXPECT_TRUE(notice.HideOwnedWindows());
  EXPECT_FALSE(owned.IsWindowVisible());
  EXPECT_TRUE(active.IsWindowVisible());

  CModuleDialog shown(IDD_MODULE, nullptr);
  EXPECT_TRUE(shown.CreateOrShow(IDD_MODULE, nullptr));
  EXPECT_TRUE(shown.IsWindowVisible());
  // Destroying a window also destroys the windows it owns, so the owned popup goes before notice,
  // its owner.
  owned.DestroyWindow();
  shown.DestroyWindow();
  notice.DestroyWindow();
  active.DestroyWindow();
}

}  // namespace
