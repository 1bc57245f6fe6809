// Dialogs made from the program's templates: their controls and places,
// the dialog keyboard and the modal loop.
#include <atomic>
#include <chrono>
#include <thread>

#include "DialogFixture.h"
#include "hdk/Input.h"
#include "win32/errors.h"

namespace hdk::testing {
namespace {

using DialogTest = DialogFixture;

TEST_F(DialogTest, TemplateGivesTheControlsAtTheirDialogUnits) {
  HWND dialog = open();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(initParam, 42);
  EXPECT_EQ(initFocus, GetDlgItem(dialog, IDC_NAME));  // the first tab stop
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_NAME));
  EXPECT_TRUE(IsWindowVisible(dialog));
  WCHAR text[32];
  GetWindowTextW(dialog, text, 32);
  EXPECT_EQ(std::u16string_view(text), u"Call settings");

  // Dialog units from the dialog font (Tahoma at 8 points on 96 dots per
  // inch), measured here on their own.
  HDC dc = GetDC(nullptr);
  SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
  SIZE letters{};
  GetTextExtentPoint32W(dc, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  ReleaseDC(nullptr, dc);
  const int baseX = (letters.cx / 26 + 1) / 2, baseY = metrics.tmHeight;
  // Units times the base unit over 4 (8 for heights), to the nearest pixel.
  auto pixelsX = [&](int du) { return (du * baseX + 2) / 4; };
  auto pixelsY = [&](int du) { return (du * baseY + 4) / 8; };

  RECT frame;
  GetWindowRect(dialog, &frame);
  EXPECT_EQ(frame.left, 0);
  EXPECT_EQ(frame.top, pixelsY(15));
  EXPECT_EQ(frame.right, pixelsX(137));
  EXPECT_EQ(frame.bottom, pixelsY(15 + 153));
  // The template's 137 units are the screen's width: rounded, not cut off,
  // they leave no column of what lies behind.
  EXPECT_EQ(frame.right, GetSystemMetrics(SM_CXSCREEN)) << "base unit " << baseX;

  struct Place {
    int id;
    int x, y, width, height;
  };
  const Place places[] = {{IDC_NAME, 36, 3, 97, 12}, {IDC_LIST, 4, 48, 129, 50}, {IDOK, 48, 132, 40, 14}};
  for (const Place& p : places) {
    RECT r;
    ASSERT_TRUE(GetWindowRect(GetDlgItem(dialog, p.id), &r)) << p.id;
    EXPECT_EQ(r.left - frame.left, pixelsX(p.x)) << p.id;
    EXPECT_EQ(r.top - frame.top, pixelsY(p.y)) << p.id;
    EXPECT_EQ(r.right - frame.left, pixelsX(p.x + p.width)) << p.id;
    EXPECT_EQ(r.bottom - frame.top, pixelsY(p.y + p.height)) << p.id;
  }
  RECT mapped{36, 3, 133, 15};
  ASSERT_TRUE(MapDialogRect(dialog, &mapped));
  EXPECT_EQ(mapped.left, pixelsX(36));
  EXPECT_EQ(mapped.bottom, pixelsY(15));

  EXPECT_EQ(GetDlgCtrlID(GetDlgItem(dialog, IDC_CALL)), IDC_CALL);
  EXPECT_EQ(GetDlgItem(dialog, 999), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CONTROL_ID_NOT_FOUND));
  EXPECT_EQ(LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0)), IDOK);
}

TEST_F(DialogTest, ItemTextsAndNumbersByControlId) {
  HWND dialog = open();
  ASSERT_TRUE(SetDlgItemTextW(dialog, IDC_NAME, u"Anna"));
  WCHAR text[8];
  EXPECT_EQ(GetDlgItemTextW(dialog, IDC_NAME, text, 8), 4u);
  EXPECT_EQ(std::u16string_view(text), u"Anna");
  EXPECT_EQ(GetDlgItemTextW(dialog, IDC_NAME, text, 3), 2u);  // cut to the buffer
  EXPECT_EQ(std::u16string_view(text), u"An");
  EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_NAME, WM_GETTEXTLENGTH, 0, 0), 4);

  struct Case {
    const char16_t* text;
    BOOL isSigned;
    UINT value;
    BOOL translated;
  };
  const Case cases[] = {{u"120", FALSE, 120, TRUE}, {u"-5", TRUE, static_cast<UINT>(-5), TRUE},
                        {u"-5", FALSE, 0, FALSE},   {u"12a", FALSE, 0, FALSE},
                        {u"", FALSE, 0, FALSE},     {u"4294967296", FALSE, 0, FALSE}};
  for (const Case& c : cases) {
    SetDlgItemTextW(dialog, IDC_NAME, c.text);
    BOOL translated = !c.translated;
    EXPECT_EQ(GetDlgItemInt(dialog, IDC_NAME, &translated, c.isSigned), c.value) << static_cast<int>(c.text[0]);
    EXPECT_EQ(translated, c.translated);
  }
  SetDlgItemInt(dialog, IDC_NAME, static_cast<UINT>(-17), TRUE);
  GetDlgItemTextW(dialog, IDC_NAME, text, 8);
  EXPECT_EQ(std::u16string_view(text), u"-17");
}

TEST_F(DialogTest, TabMovesBetweenTabStopsAndEnterAndEscapePressOkAndCancel) {
  HWND dialog = open();
  HWND name = GetDlgItem(dialog, IDC_NAME);
  ASSERT_EQ(GetFocus(), name);
  const int order[] = {IDC_RING, IDC_LINE1, IDC_LIST, IDC_MODE, IDC_CALL, IDOK, IDCANCEL, IDC_NAME};
  for (int id : order) {
    HandheldDriver::key(VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, id)) << id;
  }
  HandheldDriver::keyDown(VK_SHIFT);
  HandheldDriver::key(VK_TAB);
  HandheldDriver::keyUp(VK_SHIFT);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDCANCEL));
  // The arrows move within the radio group and choose.
  SetFocus(GetDlgItem(dialog, IDC_LINE1));
  HandheldDriver::key(VK_RIGHT);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_LINE2));
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_LINE2), static_cast<UINT>(BST_CHECKED));

  // Enter in the edit presses the default button; in a push button that button.
  SetFocus(name);
  commands.clear();
  HandheldDriver::key(VK_RETURN);
  ASSERT_EQ(commandsWithCode(BN_CLICKED).size(), 1u);
  EXPECT_EQ(commandsWithCode(BN_CLICKED)[0], (Command{IDOK, BN_CLICKED, GetDlgItem(dialog, IDOK)}));
  EXPECT_FALSE(IsWindowVisible(dialog));  // ended
  // Nothing typed reached the edit.
  EXPECT_EQ(GetWindowTextLengthW(name), 0);
}

// With the focus on the dialog itself no group holds it: the arrows are the
// dialog's own keys, for a dialog that moves the focus its own way.
TEST_F(DialogTest, ArrowsReachADialogThatHoldsTheFocusItself) {
  keepsFocus = true;
  HWND dialog = open();
  SetFocus(dialog);
  ASSERT_EQ(GetFocus(), dialog);
  HandheldDriver::key(VK_DOWN);
  HandheldDriver::key(VK_UP);
  EXPECT_EQ(keysDown, (std::vector<WPARAM>{VK_DOWN, VK_UP}));
  EXPECT_EQ(GetFocus(), dialog);
  // From a control the arrows still move within its group, unseen by the dialog.
  SetFocus(GetDlgItem(dialog, IDC_LINE1));
  HandheldDriver::key(VK_RIGHT);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_LINE2));
  EXPECT_EQ(keysDown.size(), 2u);
}

TEST_F(DialogTest, EnterOnAPushButtonPressesItAndEscapeCancels) {
  HWND dialog = open();
  SetFocus(GetDlgItem(dialog, IDC_CALL));
  HandheldDriver::key(VK_RETURN);
  HandheldDriver::key(VK_ESCAPE);
  auto clicks = commandsWithCode(BN_CLICKED);
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0].id, IDC_CALL);
  EXPECT_EQ(clicks[1].id, IDCANCEL);
}

// Presses a key for the modal dialog from beside its loop, as a person would
// while the program waits in DialogBoxParamW; a dialog that does not end in
// time is cancelled with IDABORT so the test fails instead of hanging.
INT_PTR runModal(UINT key, HWND owner, bool* ownerDisabledMeanwhile) {
  std::atomic<bool> returned{false};
  std::thread person([&] {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    HWND dialog = nullptr;
    while (!dialog && std::chrono::steady_clock::now() < deadline) {
      HWND front = GetForegroundWindow();
      WCHAR name[16] = {};
      if (front && GetClassNameW(front, name, 16) && std::u16string_view(name) == u"Dialog" && IsWindowVisible(front)) {
        dialog = front;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    if (!dialog) return;
    *ownerDisabledMeanwhile = !IsWindowEnabled(owner);
    hdk::input::key(key, true);
    hdk::input::key(key, false);
    while (!returned && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Only when the key failed: the test ends rather than hangs.
    if (!returned) PostMessageW(dialog, WM_COMMAND, IDABORT, 0);
  });
  INT_PTR result = DialogBoxParamW(nullptr, MAKEINTRESOURCEW(IDD_SAMPLE), owner, DialogFixture::recorder, 0);
  returned = true;
  person.join();
  return result;
}

TEST_F(DialogTest, ModalDialogEndsWithOkOnEnterAndCancelOnEscape) {
  WNDCLASSW plain{};
  plain.lpfnWndProc = DefWindowProcW;
  plain.lpszClassName = u"Owner";
  RegisterClassW(&plain);
  HWND owner = CreateWindowExW(0, u"Owner", u"Owner", WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr, nullptr, nullptr);
  bool ownerDisabled = false;
  EXPECT_EQ(runModal(VK_RETURN, owner, &ownerDisabled), IDOK);
  EXPECT_TRUE(ownerDisabled);
  EXPECT_EQ(runModal(VK_ESCAPE, owner, &ownerDisabled), IDCANCEL);
  // The dialog is gone once the call returns, its owner usable again.
  EXPECT_EQ(FindWindowW(u"Dialog", nullptr), nullptr);
  EXPECT_TRUE(IsWindowEnabled(owner));
  DestroyWindow(owner);
  UnregisterClassW(u"Owner", nullptr);
}

// A window with a pop-up it owns above it (a command bar): once the modal
// dialog over the window ends, the window is active and in front again, so
// the keys typed next reach it and not the bar.
TEST_F(DialogTest, AnEndedModalDialogGivesTheActivationBackToItsOwner) {
  WNDCLASSW plain{};
  plain.lpfnWndProc = DefWindowProcW;
  plain.lpszClassName = u"Owner";
  RegisterClassW(&plain);
  HWND owner = CreateWindowExW(0, u"Owner", u"Owner", WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr, nullptr, nullptr);
  HWND bar = CreateWindowExW(0, u"Owner", u"Bar", WS_POPUP | WS_VISIBLE, 0, 294, 240, 26, owner, nullptr, nullptr,
                             nullptr);
  ASSERT_TRUE(owner && bar);
  ASSERT_TRUE(SetForegroundWindow(owner));
  ASSERT_EQ(GetActiveWindow(), owner);
  bool ownerDisabled = false;
  for (UINT key : {VK_RETURN, VK_ESCAPE}) {
    EXPECT_NE(runModal(key, owner, &ownerDisabled), IDABORT);
    EXPECT_EQ(GetActiveWindow(), owner) << key;
    EXPECT_EQ(GetForegroundWindow(), owner) << key;
  }
  DestroyWindow(owner);
  UnregisterClassW(u"Owner", nullptr);
}

// A worker that reports its end with a message sent to the dialog, whose
// procedure ends the dialog: the modal loop, waiting for a message when the
// sent one is handled, returns without another message coming.
INT_PTR endsOnReport(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_APP) EndDialog(dialog, 7);
  return message == WM_INITDIALOG || message == WM_APP;
}

TEST_F(DialogTest, AModalDialogEndedByAMessageFromAnotherThreadReturns) {
  std::atomic<bool> returned{false}, nudged{false};
  std::thread worker([&] {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    HWND dialog = nullptr;
    while (!(dialog = FindWindowW(u"Dialog", nullptr)) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!dialog) return;
    SendMessageW(dialog, WM_APP, 0, 0);
    while (!returned && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A loop that missed its end would wait for ever: a message frees it,
    // and the test fails instead of hanging.
    if (!returned) {
      nudged = true;
      PostMessageW(dialog, WM_NULL, 0, 0);
    }
  });
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(IDD_SAMPLE), nullptr, endsOnReport, 0), 7);
  returned = true;
  worker.join();
  EXPECT_FALSE(nudged);
  EXPECT_EQ(FindWindowW(u"Dialog", nullptr), nullptr);
}

TEST_F(DialogTest, MissingOrDamagedTemplateMakesNoDialog) {
  EXPECT_EQ(CreateDialogParamW(nullptr, MAKEINTRESOURCEW(555), nullptr, recorder, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(CreateDialogParamW(nullptr, MAKEINTRESOURCEW(IDD_BROKEN), nullptr, recorder, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(IDD_BROKEN), nullptr, recorder, 0), -1);
  EXPECT_EQ(FindWindowW(u"Dialog", nullptr), nullptr);
}

}  // namespace
}  // namespace hdk::testing
