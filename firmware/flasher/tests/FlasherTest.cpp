// Flasher.exe's dialog run in this process against the simulated modem on
// the jacket's port, driven as a person would: watching the steps, pressing
// Cancel and answering the boxes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "OwnWindowTaps.h"
#include "ScriptedMessageBoxes.h"
#include "FailureScreenshot.h"
#include "FlashBench.h"
#include "FlasherDialog.h"
#include "HandheldDriver.h"
#include "ResetterDialog.h"
#include "ToolsMutex.h"
#include "hdk/HandheldScreen.h"
#include "hdk/MessageBoxes.h"
#include "hdk/ModalResponders.h"
#include "modem/FirmwareImage.h"
#include "resource.h"
#include "win32/kernel.h"
#include "win32/modules.h"
#include "win32/user.h"

namespace firmware::testing {
namespace {

using namespace std::chrono_literals;

const hdk::sim::FirmwareIdentity kNewFirmware{"HDX 3.36", "3.36.01"};

std::u16string textOf(HWND dialog, int id) {
  WCHAR text[256] = {};
  GetDlgItemTextW(dialog, id, text, 256);
  return text;
}
bool shown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

class FlasherTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(bench.ready()); }
  void TearDown() override {
    hdk::setModalDialogResponder({});
    hdk::setMessageBoxResponder({});
  }
  void stage(size_t firmwareSize = 3 * 4096 + 100) {
    writeDeviceFile(u"\\Temp\\preloader.bin", hdk::sim::makePreloaderImage(5, 64));
    writeDeviceFile(u"\\Temp\\firmware.adi", hdk::sim::makeFirmwareImage(kNewFirmware, firmwareSize));
  }
  // Runs the program; `watch` sees the dialog each time its queue runs dry.
  int run(std::function<void(HWND)> watch) {
    hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest& request) { watch(request.dialog); });
    return FlasherMain(GetModuleHandleW(nullptr), u"\\Temp\\");
  }
  bool imagesGone() {
    auto temp = bench.device() / "fs" / "Temp";
    return !std::filesystem::exists(temp / "firmware.adi") && !std::filesystem::exists(temp / "preloader.bin");
  }

  FlashBench bench{Route::SerialDriver};
};

// Every text the Close button is given, in order: a test that only looked
// when the dialog waits for input would miss a step whenever a loaded
// machine holds the dialog up past the countdown's second.
std::vector<std::u16string> closeTexts;
WNDPROC closeButtonProc = nullptr;
LRESULT recordCloseText(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT && lParam) closeTexts.emplace_back(reinterpret_cast<LPCWSTR>(lParam));
  return CallWindowProcW(closeButtonProc, window, message, wParam, lParam);
}

TEST_F(FlasherTest, ACompleteRunCountsDownAndClosesByItself) {
  stage();
  hdk::testing::FailureScreenshot screenshot(
      [](const std::string& path) { return hdk::HandheldScreen::writePng(path); });
  bool pictured = false, resetterTried = false;
  std::vector<std::u16string> boxes;
  hdk::setMessageBoxResponder(hdk::testing::tapping([&](const hdk::MessageBoxRequest& box) {
    boxes.push_back(box.text);
    return IDOK;
  }));
  closeTexts.clear();
  bool failed = false;
  int exitCode = run([&](HWND dialog) {
    // A run that fails waits for a person: end it, with what it showed.
    for (int id : {IDC_ERROR_TEXT, IDC_COUNTER_ERROR}) {
      if (failed || !shown(dialog, id)) continue;
      failed = true;
      std::string text;
      for (char16_t c : textOf(dialog, id)) text += c < 0x80 ? char(c) : '?';
      ADD_FAILURE() << "the run failed: " << text;
      EXPECT_TRUE(hdk::testing::tapDialogItem(dialog, IDC_CANCEL));
      return;
    }
    if (!closeButtonProc) {
      closeButtonProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(GetDlgItem(dialog, IDC_CLOSE), GWL_WNDPROC,
                                                                    reinterpret_cast<LONG_PTR>(recordCloseText)));
    }
    // The dialog during the write, as a person sees it.
    if (!pictured && textOf(dialog, IDC_BLOCK_COUNTER) == u"2/4") {
      pictured = true;
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_RETRY)));
      EXPECT_TRUE(shown(dialog, IDC_PROGRESS));
      hdk::testing::HandheldDriver::pump();
      auto result = hdk::testing::HandheldDriver::compareScreen(std::string(GOLDEN_DIR) + "/writing.png", {});
      EXPECT_TRUE(result.matches) << result.message;
    }
    // The Resetter started during the write is refused and leaves the modem alone.
    if (pictured && !resetterTried) {
      resetterTried = true;
      const int resets = bench.withModem([](hdk::sim::Modem& m) { return m.bootLoader().resets(); });
      std::thread([] { EXPECT_EQ(ResetterMain(GetModuleHandleW(nullptr)), 0); }).join();
      EXPECT_EQ(bench.withModem([](hdk::sim::Modem& m) { return m.bootLoader().resets(); }), resets);
    }
  });
  closeButtonProc = nullptr;
  EXPECT_EQ(exitCode, kFlasherDone);
  EXPECT_TRUE(pictured);
  EXPECT_TRUE(resetterTried);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind(u"The PIN window is open.", 0), 0u);
  std::vector<std::u16string> countdown;
  for (const auto& text : closeTexts)
    if (text.find(u" - Close") != std::u16string::npos) countdown.push_back(text);
  EXPECT_EQ(countdown, (std::vector<std::u16string>{u"9 - Close", u"8 - Close", u"7 - Close", u"6 - Close",
                                                    u"5 - Close", u"4 - Close", u"3 - Close", u"2 - Close",
                                                    u"1 - Close", u"0 - Close"}));
  EXPECT_TRUE(imagesGone());
  EXPECT_EQ(bench.revisionAfterBoot(), "HDX 3.36");
}

TEST_F(FlasherTest, CancelWhileWritingAsksFirstAndEndsAfterErasing) {
  stage(12 * 4096);
  int questions = 0;
  hdk::setMessageBoxResponder(hdk::testing::tapping([&](const hdk::MessageBoxRequest& box) {
    EXPECT_EQ(box.text.rfind(u"Breaking the process", 0), 0u);
    EXPECT_EQ(box.type & MB_DEFBUTTON2, UINT(MB_DEFBUTTON2));
    // The first answer keeps flashing, the second breaks off.
    return ++questions == 1 ? IDCANCEL : IDOK;
  }));
  bool pressedOnce = false, pressedTwice = false;
  std::u16string stepAfterFirstAnswer;
  int exitCode = run([&](HWND dialog) {
    std::u16string counter = textOf(dialog, IDC_BLOCK_COUNTER);
    if (!pressedOnce && counter == u"2/13") {
      pressedOnce = true;
      EXPECT_TRUE(hdk::testing::tapDialogItem(dialog, IDC_CANCEL));
      stepAfterFirstAnswer = textOf(dialog, IDC_STEP_TEXT);
    } else if (pressedOnce && !pressedTwice && counter == u"5/13") {
      pressedTwice = true;
      EXPECT_TRUE(hdk::testing::tapDialogItem(dialog, IDC_CANCEL));
    }
  });
  EXPECT_EQ(questions, 2);
  EXPECT_EQ(stepAfterFirstAnswer, u"Updating…");
  EXPECT_EQ(exitCode, kFlasherFailedAfterErase);
  EXPECT_TRUE(imagesGone());
}

TEST_F(FlasherTest, EarlyEndsAreFailuresBeforeErasing) {
  std::vector<std::u16string> boxes;
  hdk::setMessageBoxResponder(hdk::testing::tapping([&](const hdk::MessageBoxRequest& box) {
    boxes.push_back(box.text);
    return IDOK;
  }));
  // No firmware file: the worker's box, then the dialog ends.
  writeDeviceFile(u"\\Temp\\preloader.bin", hdk::sim::makePreloaderImage(5, 64));
  EXPECT_EQ(run([](HWND) {}), kFlasherFailedBeforeErase);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind(u"Can't open the firmware file.", 0), 0u);

  // The other tool holds the port: no dialog, and no success either.
  stage();
  HANDLE other = nullptr;
  ASSERT_EQ(AcquireToolsMutex(&other), ToolsMutex::Obtained);
  std::thread([] {
    bool dialogShown = false;
    hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest&) { dialogShown = true; });
    EXPECT_EQ(FlasherMain(GetModuleHandleW(nullptr), u"\\Temp\\"), kFlasherFailedBeforeErase);
    EXPECT_FALSE(dialogShown);
  }).join();
  CloseHandle(other);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].rfind(u"The PIN window is open.", 0), 0u);
}

}  // namespace
}  // namespace firmware::testing
