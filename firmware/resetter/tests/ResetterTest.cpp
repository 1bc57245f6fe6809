// Resetter.exe's dialog run in this process against the simulated modem on
// "COM4:" under the platform's serial driver, answered as a person would.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "OwnWindowTaps.h"
#include "ScriptedMessageBoxes.h"
#include "FlashBench.h"
#include "FlasherDialog.h"
#include "ResetterDialog.h"
#include "ToolsMutex.h"
#include "hdk/MessageBoxes.h"
#include "hdk/ModalResponders.h"
#include "resource.h"
#include "win32/dialogs.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/modules.h"
#include "win32/user.h"

namespace firmware::testing {
namespace {

struct Seen {
  bool europe = false, us = false;  // checked once the query was done
  std::u16string status;            // the status line at the end
  bool answered = false;
};

class ResetterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(bench.ready()); }
  void TearDown() override {
    hdk::setModalDialogResponder({});
    hdk::setMessageBoxResponder({});
  }
  int band() { return bench.withModem([](hdk::sim::Modem& m) { return m.core().network.band; }); }
  int resets() { return bench.withModem([](hdk::sim::Modem& m) { return m.bootLoader().resets(); }); }

  // Runs the program; once the query is done the person taps `choice` (0:
  // none) and the button; `giveUp` taps Cancel instead.
  Seen runPicking(int choice, bool giveUp = false) {
    Seen seen;
    hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest& request) {
      HWND dialog = request.dialog;
      WCHAR status[64] = {};
      GetDlgItemTextW(dialog, IDC_STATUS, status, 64);
      seen.status = status;
      if (seen.answered || !IsWindowEnabled(GetDlgItem(dialog, IDC_SET_AND_RESET))) return;
      seen.answered = true;
      seen.europe = IsDlgButtonChecked(dialog, IDC_EUROPE) == BST_CHECKED;
      seen.us = IsDlgButtonChecked(dialog, IDC_US) == BST_CHECKED;
      if (giveUp) {
        EXPECT_TRUE(hdk::testing::tapDialogItem(dialog, IDCANCEL));
        return;
      }
      if (choice) {
        EXPECT_TRUE(hdk::testing::tapDialogItem(dialog, choice));
      }
      EXPECT_TRUE(hdk::testing::tapDialogItem(dialog, IDC_SET_AND_RESET));
    });
    EXPECT_EQ(ResetterMain(GetModuleHandleW(nullptr)), 0);
    return seen;
  }

  FlashBench bench{Route::SerialDriver};
};

TEST_F(ResetterTest, TheModemsBandIsCheckedAndTheChosenOneSetBeforeTheReset) {
  // The last: another band, nothing checked, a reset without a band command.
  struct Case {
    int bandBefore;
    int pick;
    int bandAfter;
  } cases[] = {{4, IDC_US, 5}, {5, IDC_EUROPE, 4}, {1, 0, 1}};
  for (const auto& c : cases) {
    bench.withModem([&](hdk::sim::Modem& m) { m.core().network.band = c.bandBefore; });
    const int before = band();
    const int resetsBefore = resets();
    Seen seen = runPicking(c.pick);
    EXPECT_EQ(seen.europe, before == 4) << c.pick;
    EXPECT_EQ(seen.us, before == 5) << c.pick;
    EXPECT_EQ(band(), c.bandAfter) << c.pick;
    EXPECT_EQ(resets(), resetsBefore + 1) << c.pick;
  }
}

TEST_F(ResetterTest, AnotherBandChecksNothingAndCancelLeavesTheModemAlone) {
  bench.withModem([](hdk::sim::Modem& m) { m.core().network.band = 1; });  // "_QSBM: 1"
  const int resetsBefore = resets();
  Seen seen = runPicking(0, true);
  EXPECT_FALSE(seen.europe);
  EXPECT_FALSE(seen.us);
  EXPECT_EQ(seen.status, u"Initialisation completed.");
  EXPECT_EQ(band(), 1);
  EXPECT_EQ(resets(), resetsBefore);
}

// A band command the modem does not confirm is followed by no reset: the
// person reads the error, not "Resetting completed.", and cancels.
TEST_F(ResetterTest, ABandCommandWithoutItsOkResetsNothing) {
  bench.withModem([](hdk::sim::Modem& m) { m.core().network.band = 4; });
  const int resetsBefore = resets();
  bool chosen = false;
  std::u16string status;
  hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest& request) {
    HWND dialog = request.dialog;
    WCHAR text[64] = {};
    GetDlgItemTextW(dialog, IDC_STATUS, text, 64);
    if (!chosen && IsWindowEnabled(GetDlgItem(dialog, IDC_SET_AND_RESET))) {
      chosen = true;
      bench.withModem([](hdk::sim::Modem& m) { m.setSilent(true); });  // answers nothing from now on
      EXPECT_TRUE(hdk::testing::tapDialogItem(dialog, IDC_US));
      EXPECT_TRUE(hdk::testing::tapDialogItem(dialog, IDC_SET_AND_RESET));
    } else if (chosen && std::u16string(text).starts_with(u"Error: ")) {
      status = text;
      EXPECT_TRUE(hdk::testing::tapDialogItem(dialog, IDCANCEL));
    }
  });
  EXPECT_EQ(ResetterMain(GetModuleHandleW(nullptr)), 0);
  EXPECT_EQ(status, u"Error: 0x26.");  // no line came: ERROR_HANDLE_EOF
  EXPECT_EQ(resets(), resetsBefore);
}

TEST_F(ResetterTest, APortHeldByAnotherOwnerShowsTheErrorAndLetsThePersonCancel) {
  HANDLE held = CreateFileW(u"COM4:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Seen seen;
  hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest& request) {
    WCHAR status[64] = {};
    GetDlgItemTextW(request.dialog, IDC_STATUS, status, 64);
    if (std::u16string(status).starts_with(u"Error: ")) {
      seen.status = status;
      EXPECT_TRUE(hdk::testing::tapDialogItem(request.dialog, IDCANCEL));
    }
  });
  EXPECT_EQ(ResetterMain(GetModuleHandleW(nullptr)), 0);
  CloseHandle(held);
  EXPECT_EQ(seen.status, u"Error: 0x5.");
}

TEST_F(ResetterTest, RefusedWhileTheOtherToolRunsAndTheFlasherRefusedWhileItRuns) {
  std::vector<std::u16string> boxes;
  hdk::setMessageBoxResponder(hdk::testing::tapping([&](const hdk::MessageBoxRequest& box) {
    boxes.push_back(box.caption + u": " + box.text);
    return IDOK;
  }));
  // The flasher started while the Resetter's dialog is open.
  int flasherExit = 1;
  std::atomic<bool> flasherStarting{false}, otherDialog{false};
  hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest& request) {
    if (flasherStarting) {
      otherDialog = true;
      return;
    }
    // Once the query is done, as a person would find it.
    if (flasherExit != 1 || !IsWindowEnabled(GetDlgItem(request.dialog, IDC_SET_AND_RESET))) return;
    flasherStarting = true;
    std::thread([&] { flasherExit = FlasherMain(GetModuleHandleW(nullptr), u"\\Temp\\"); }).join();
    flasherStarting = false;
    EXPECT_TRUE(hdk::testing::tapDialogItem(request.dialog, IDCANCEL));
  });
  EXPECT_EQ(ResetterMain(GetModuleHandleW(nullptr)), 0);
  EXPECT_EQ(flasherExit, kFlasherFailedBeforeErase);  // never a success for the desktop
  EXPECT_FALSE(otherDialog);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], u"Error.: The PIN window is open.\n\r(0x0)");

  // And the Resetter while the other tool holds the port.
  HANDLE other = nullptr;
  ASSERT_EQ(AcquireToolsMutex(&other), ToolsMutex::Obtained);
  hdk::setModalDialogResponder([](const hdk::ModalDialogRequest&) { ADD_FAILURE() << "no dialog expected"; });
  EXPECT_EQ(ResetterMain(GetModuleHandleW(nullptr)), 0);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], u"Error.: The PIN window is open.\n\r(0x0)");
  CloseHandle(other);
  HANDLE again = nullptr;
  EXPECT_EQ(AcquireToolsMutex(&again), ToolsMutex::Obtained);
  CloseHandle(again);
}

}  // namespace
}  // namespace firmware::testing
