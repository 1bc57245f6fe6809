// The module's modal dialogs and its options sheet keep the input while they
// are open: another window of the program activated meanwhile (a
// notification tapped) loses the activation to the dialog when the dialog's
// background is next erased.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "DateTimePickerDlg.h"
#include "EditTemplateDlg.h"
#include "EditVariableDlg.h"
#include "KitFixture.h"
#include "Preferences.h"
#include "ServiceCentres.h"
#include "SmsApp.h"
#include "SmsDialogIds.h"
#include "SmsIds.h"
#include "SmsOptionIds.h"
#include "SmsOptionsSheet.h"
#include "SmsViewDlg.h"
#include "TemplateStore.h"
#include "hdk/Input.h"
#include "hdk/Shell.h"

namespace {

// Puts each dialog up for real with DoModal and examines it from inside the modal responder, the
// only place where test code runs while the dialog is open. Both tests walk a table of dialogs,
// install a fresh responder for each one, call run(), and return from it once the responder has
// ended the request. SetUp supplies the stored templates and variables, the preferences and a
// second visible window that the first test activates.
class SmsModalActivation : public kittest::KitTest {
 protected:
  void SetUp() override {
    TheSmsApp().Store().WriteFactoryTemplates();
    TheSmsApp().Store().WriteFactoryVariables();
    hdk::shell::createTaskBar();
    // Unloading first makes loadFile start afresh instead of from preferences an earlier test left
    // loaded.
    GSM::Preferences::unload();
    GSM::Preferences::loadFile();
    ASSERT_TRUE(other_.CreateEx(0, nullptr, u"New SMS", WS_POPUP | WS_VISIBLE, 0, 120, 240, 100, nullptr, nullptr));
  }
  void TearDown() override {
    other_.DestroyWindow();
    GSM::Preferences::unload();
    KitTest::TearDown();
  }
  // Another window of the program, standing where the new-message
  // notification would.
  CWnd other_;
};

TEST_F(SmsModalActivation, ADialogErasedWhileAnotherWindowIsActiveTakesTheInputBack) {
  struct Case {
    const char* dialog;
    UINT templateId;  // 0: a sheet
    std::function<void()> run;
  };
  // Declared outside the table because the picker's lambda hands its address to the dialog, so it
  // must outlive every run.
  CString picked;
  const Case cases[] = {
      {"Edit Template", IDD_EDIT_TEMPLATE, [] { CEditTemplateDlg(u"Call me", false, nullptr).DoModal(); }},
      {"Edit Variable", IDD_EDIT_VARIABLE, [] { CEditVariableDlg(u"Greeting", false, false, nullptr).DoModal(); }},
      {"DateTime Picker", IDD_DATETIME_PICKER, [&] { CDateTimePickerDlg(u"Date", &picked, nullptr).DoModal(); }},
      {"Service Center", IDD_SERVICE_CENTRES, [] { CServiceCentreListDlg(nullptr).DoModal(); }},
      {"New Service Center", IDD_NEW_SERVICE_CENTRE, [] { CNewServiceCentreDlg(nullptr, -1).DoModal(); }},
      {"View Message", IDD_VIEW_MESSAGE, [] { CSmsViewDlg(1, 0, nullptr).DoModal(); }},
      {"Options", 0, [] { CSmsOptionsSheet(nullptr).DoModal(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    // Proves the responder ran: its checks would otherwise pass unnoticed if the dialog never
    // opened.
    bool seen = false;
    // An ASSERT that fails in here leaves only this lambda, not the test.
    hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest& request) {
      ASSERT_EQ(request.templateId, static_cast<uint32_t>(c.templateId));
      if (seen) return;  // asked again while it closes
      seen = true;
      ASSERT_EQ(::GetActiveWindow(), request.dialog);
      ::SetActiveWindow(other_.m_hWnd);
      // The dialog must not react to losing the activation as such; only the erase below may bring
      // it back.
      ASSERT_EQ(::GetActiveWindow(), other_.m_hWnd);
      ::InvalidateRect(request.dialog, nullptr, TRUE);
      ::UpdateWindow(request.dialog);
      // UpdateWindow paints at once, so the erase asked for with TRUE has already happened here
      // without pumping.
      EXPECT_EQ(::GetActiveWindow(), request.dialog);
      // Painted without an erase, it leaves the activation where it is.
      ::SetActiveWindow(other_.m_hWnd);
      ::InvalidateRect(request.dialog, nullptr, FALSE);
      ::UpdateWindow(request.dialog);
      EXPECT_EQ(::GetActiveWindow(), other_.m_hWnd);
      request.end(IDCANCEL);
    });
    c.run();
    EXPECT_TRUE(seen);
  }
}

// The help key over each of the module's dialogs and its options sheet opens
// the module's help: the viewer starts on the module's help path.
TEST_F(SmsModalActivation, TheHelpKeyOverEachDialogOpensTheModulesHelp) {
  namespace fs = std::filesystem;
  const fs::path asked = device_.path() / "viewer-asked";
  const fs::path script = device_.path() / "viewer.sh";
  {
    // The enclosing block closes the stream, so the script is completely written before it is
    // copied and run.
    std::ofstream out(script);
    out << "#!/bin/sh\necho \"$@\" >> '" << asked.string() << "'\n";
  }
  // Set before the copy, which carries the execute permission along.
  fs::permissions(script, fs::perms::owner_all);
  fs::create_directories(device_.path() / "fs" / "Windows");
  fs::copy_file(script, device_.path() / "fs" / "Windows" / "peghelp.exe");
  TheSmsApp().m_pszHelpFilePath = u"\\Velmor Disk\\en\\Help\\hdx.htm#SMS";
  struct Case {
    const char* dialog;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"Edit Template", [] { CEditTemplateDlg(u"Call me", false, nullptr).DoModal(); }},
      {"Edit Variable", [] { CEditVariableDlg(u"Greeting", false, false, nullptr).DoModal(); }},
      {"Options", [] { CSmsOptionsSheet(nullptr).DoModal(); }},
  };
  // The script appends and nothing empties its file, so the expected line count grows with each
  // case: 1, 2, then 3.
  int opened = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    bool seen = false;
    hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest& request) {
      if (seen) return;
      seen = true;
      // The key calls name no window, so the dialog has to be in front to receive them.
      ASSERT_EQ(::GetForegroundWindow(), request.dialog);
      ASSERT_TRUE(hdk::input::key(VK_HELP, true));
      ASSERT_TRUE(hdk::input::key(VK_HELP, false));
      // Handles the key while the dialog is still open; ending the request first would close it.
      pump();
      request.end(IDCANCEL);
    });
    c.run();
    // Stops here, since waiting for a line from a dialog that never opened would use up the whole
    // timeout.
    ASSERT_TRUE(seen);
    ++opened;
    std::string lines;
    // The viewer writes in its own time, so the file is reopened up to 500 times, 20 ms apart,
    // about 10 seconds. A file not there yet reads as empty.
    for (int i = 0; i < 500; ++i) {
      std::ifstream in(asked);
      std::stringstream text;
      text << in.rdbuf();
      lines = text.str();
      if (std::count(lines.begin(), lines.end(), '\n') >= opened) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), opened) << lines;
    EXPECT_NE(lines.rfind("hdx.htm#SMS"), std::string::npos) << lines;
  }
  // The path belongs to the application object, not the fixture, so it is cleared for later tests.
  TheSmsApp().m_pszHelpFilePath = nullptr;
}

}  // namespace
