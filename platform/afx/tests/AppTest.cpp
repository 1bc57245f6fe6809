// The application object's loop and the module states of plug-in libraries.
#include <filesystem>
#include <string>
#include <vector>

#include "AfxFixture.h"
#include "afxtest.h"
#include "win32/errors.h"
#include "win32/registry.h"
#include "win32/resources.h"

namespace fs = std::filesystem;

namespace {

using afxtest::AfxTest;

class CRecordingApp : public CWinApp {
 public:
  CRecordingApp() : CWinApp(u"Recorder") {}
  std::vector<std::string> log;
  int exitCode = 0;

  BOOL PreTranslateMessage(MSG* message) override {
    if (message->message == WM_APP) {
      log.push_back("pre " + std::to_string(message->wParam));
      return message->wParam == 2;  // swallowed
    }
    return CWinApp::PreTranslateMessage(message);
  }
  BOOL OnIdle(LONG count) override {
    log.push_back("idle " + std::to_string(count));
    return CWinApp::OnIdle(count);
  }
  int ExitInstance() override {
    log.push_back("exit");
    return CWinApp::ExitInstance() + 100;
  }
};

class CTarget : public CWnd {
 public:
  std::vector<std::string>* log = nullptr;

 protected:
  LRESULT OnApp(WPARAM wParam, LPARAM) {
    log->push_back("handled " + std::to_string(wParam));
    if (wParam == 3) PostQuitMessage(4);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTarget, CWnd)
  ON_MESSAGE(WM_APP, OnApp)
END_MESSAGE_MAP()

TEST_F(AfxTest, RunTranslatesDispatchesIdlesAndEndsWithExitInstance) {
  CRecordingApp app;
  EXPECT_EQ(AfxGetApp(), &app);
  EXPECT_EQ(std::u16string(AfxGetAppName()), u"Recorder");
  CTarget target;
  target.log = &app.log;
  ASSERT_TRUE(target.CreateEx(0, nullptr, u"Target", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr));
  app.m_pMainWnd = &target;
  EXPECT_EQ(AfxGetMainWnd(), &target);
  for (WPARAM w : {1, 2, 3}) target.PostMessage(WM_APP, w);
  EXPECT_EQ(app.Run(), 104);
  EXPECT_EQ(app.log, (std::vector<std::string>{"pre 1", "handled 1", "pre 2", "pre 3", "handled 3", "exit"}))
      << "no idle time while messages wait";

  // Destroying the program's main window ends its loop.
  app.log.clear();
  target.DestroyWindow();
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_EQ(app.Run(), 100);
  EXPECT_EQ(app.log.back(), "exit");
}

TEST_F(AfxTest, IdleTimeCountsUpUntilTheApplicationHasNoMoreToDo) {
  // The quit is posted from the last idle round, so it arrives after the loop
  // has gone idle however late the loop starts (a timer could already have
  // run out by then, and a waiting message leaves no idle time).
  struct CQuitWhenIdleApp : CRecordingApp {
    HWND target = nullptr;
    BOOL OnIdle(LONG count) override {
      const BOOL more = CRecordingApp::OnIdle(count);
      if (!more) PostMessageW(target, WM_APP, 3, 0);
      return more;
    }
  } app;
  CTarget target;
  target.log = &app.log;
  ASSERT_TRUE(target.CreateEx(0, nullptr, u"Target", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr));
  app.target = target.m_hWnd;
  EXPECT_EQ(app.Run(), 104);
  EXPECT_EQ(app.log, (std::vector<std::string>{"idle 0", "idle 1", "pre 3", "handled 3", "exit"}))
      << "idle stops once OnIdle asks for no more";
}

TEST_F(AfxTest, WinMainNamesTheApplicationAndEndsWhenInitialisationFails) {
  class CFailingApp : public CWinApp {
   public:
    BOOL InitInstance() override {
      m_pMainWnd = &main;
      main.CreateEx(0, nullptr, u"Main", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr);
      return FALSE;
    }
    int ExitInstance() override { return 3; }
    CWnd main;
  } app;
  EXPECT_EQ(AfxWinMain(nullptr, u"", SW_SHOW), 3);
  EXPECT_EQ(std::u16string(app.m_pszAppName), u"Test Program") << "the title string names it";
  EXPECT_EQ(std::u16string(AfxGetAppName()), u"Test Program");
  EXPECT_EQ(app.m_hInstance, GetModuleHandleW(nullptr));
  EXPECT_EQ(app.main.m_hWnd, nullptr) << "its main window is destroyed";
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(AfxTest, ProfileLivesUnderTheRegistryKeyAndTheApplicationsName) {
  CWinApp app(u"Sms");
  EXPECT_EQ(app.GetProfileString(u"Templates", u"Hello", u"none"), u"none");
  EXPECT_EQ(app.GetAppRegistryKey(false), nullptr) << "no registry key set";
  app.SetRegistryKey(u"Velmor\\Halcyon Deck");
  EXPECT_EQ(app.GetSectionKey(u"Templates", false), nullptr) << "reading creates nothing";
  EXPECT_EQ(app.GetProfileInt(u"Templates", u"Count", 7), 7u);
  EXPECT_TRUE(app.WriteProfileString(u"Templates", u"Hello", u"Hi there"));
  EXPECT_TRUE(app.WriteProfileInt(u"Favourites", u"Count", 3));

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Velmor\\Halcyon Deck\\Sms\\Templates", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  WCHAR text[32] = {};
  DWORD type = 0, size = sizeof(text);
  EXPECT_EQ(RegQueryValueExW(key, u"Hello", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(std::u16string(text), u"Hi there");
  RegCloseKey(key);
  EXPECT_EQ(app.GetProfileString(u"Templates", u"Hello"), u"Hi there");
  EXPECT_EQ(app.GetProfileInt(u"Favourites", u"Count", 0), 3u);
  EXPECT_EQ(app.GetProfileInt(u"Templates", u"Hello", -1), static_cast<UINT>(-1)) << "a text is no number";

  EXPECT_TRUE(app.WriteProfileString(u"Templates", u"Hello", nullptr));
  EXPECT_EQ(app.GetProfileString(u"Templates", u"Hello", u"gone"), u"gone");
  EXPECT_TRUE(app.WriteProfileString(u"Favourites", nullptr, nullptr));
  EXPECT_EQ(app.GetSectionKey(u"Favourites", false), nullptr) << "the section went with its values";
}

TEST_F(AfxTest, HelpOpensTheViewerOnTheHelpPath) {
  CWinApp app(u"Help");
  EXPECT_FALSE(app.WinHelp()) << "no help path";
  app.m_pszHelpFilePath = u"\\Windows\\hdx.htm#Voice";
  EXPECT_FALSE(app.WinHelp()) << "no viewer on this handheld";
  fs::path viewer = device_.path() / "fs" / "Windows" / "peghelp.exe";
  fs::create_directories(viewer.parent_path());
  fs::copy_file("/bin/true", viewer);
  EXPECT_TRUE(app.WinHelp());
}

TEST_F(AfxTest, ModelessOperationSwitchesNest) {
  CWinApp app(u"App");
  app.EnableModeless(FALSE);
  app.EnableModeless(FALSE);
  app.EnableModeless(TRUE);
  EXPECT_FALSE(app.IsModelessEnabled());
  app.EnableModeless(TRUE);
  EXPECT_TRUE(app.IsModelessEnabled());
}

// The plug-in module of StateModule.cpp, loaded by file name.
class ModuleStateTest : public AfxTest {
 protected:
  using Describe = void (*)(WCHAR*, WCHAR*, HINSTANCE*, int*, HWND*);
  using OpenWindow = HWND (*)();
  using Seen = void (*)(HWND, WCHAR*, WCHAR*, HINSTANCE*);

  void SetUp() override {
    fs::path target = device_.path() / "fs" / "Windows" / "StateModule.hdm";
    fs::create_directories(target.parent_path());
    fs::copy_file(STATE_MODULE_PATH, target, fs::copy_options::overwrite_existing);
    module_ = LoadLibraryW(u"StateModule.hdm");
    ASSERT_NE(module_, nullptr) << GetLastError();
    describe_ = reinterpret_cast<Describe>(GetProcAddressA(module_, "describe"));
    open_ = reinterpret_cast<OpenWindow>(GetProcAddressA(module_, "openWindow"));
    seen_ = reinterpret_cast<Seen>(GetProcAddressA(module_, "seen"));
    ASSERT_TRUE(describe_ && open_ && seen_);
  }
  void TearDown() override {
    AfxTest::TearDown();
    if (module_) FreeLibrary(module_);
  }

  HMODULE module_ = nullptr;
  Describe describe_ = nullptr;
  OpenWindow open_ = nullptr;
  Seen seen_ = nullptr;
};

TEST_F(ModuleStateTest, EachModuleFindsItsOwnApplicationResourcesAndMainWindow) {
  CWinApp programApp(u"ProgramApp");
  WCHAR app[64] = {}, text[64] = {};
  HINSTANCE resources = nullptr;
  int initCount = -1;
  HWND main = nullptr;
  describe_(app, text, &resources, &initCount, &main);
  EXPECT_EQ(std::u16string(app), u"ModuleApp");
  EXPECT_EQ(std::u16string(text), u"module") << "the module's string, not the program's";
  EXPECT_EQ(resources, module_);
  EXPECT_EQ(initCount, 1) << "the module's application started on entry";
  EXPECT_EQ(main, nullptr);

  // Back in the program, everything is the program's again.
  EXPECT_EQ(AfxGetApp(), &programApp);
  EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandleW(nullptr));
  CString who;
  who.LoadString(IDS_WHO);
  EXPECT_EQ(who, u"program");

  HWND window = open_();
  ASSERT_NE(window, nullptr);
  describe_(app, text, &resources, &initCount, &main);
  EXPECT_EQ(main, window) << "the module's own main window";
  EXPECT_EQ(initCount, 1) << "started once";
  EXPECT_EQ(AfxGetMainWnd(), nullptr) << "the program's main window is not the module's";

  // The program sends the module's window a message without switching: the
  // window is handled under the state of the module that made it.
  EXPECT_EQ(SendMessageW(window, WM_APP, 0, 0), 7);
  seen_(window, app, text, &resources);
  EXPECT_EQ(std::u16string(app), u"ModuleApp");
  EXPECT_EQ(std::u16string(text), u"module");
  EXPECT_EQ(resources, module_);
  EXPECT_EQ(AfxGetApp(), &programApp);

  // A module's main window going does not end the program.
  DestroyWindow(window);
  MSG message;
  EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  describe_(app, text, &resources, &initCount, &main);
  EXPECT_EQ(main, nullptr);
}

TEST_F(ModuleStateTest, AnEndedModuleStartsAgainAtItsNextEntry) {
  using End = void (*)();
  auto end = reinterpret_cast<End>(GetProcAddressA(module_, "endModule"));
  ASSERT_TRUE(end);
  WCHAR app[64] = {}, text[64] = {};
  HINSTANCE resources = nullptr;
  int initCount = 0;
  HWND main = nullptr;
  describe_(app, text, &resources, &initCount, &main);
  ASSERT_EQ(initCount, 1);
  end();
  // The host may keep the library's copy in memory when it is let go, its
  // application object and all: entered again, the application starts anew
  // and finds its handles again.
  describe_(app, text, &resources, &initCount, &main);
  EXPECT_EQ(initCount, 2) << "the application started anew on entry";
  EXPECT_EQ(resources, module_);
  EXPECT_EQ(std::u16string(text), u"module");
}

TEST_F(ModuleStateTest, ResourceHandleBelongsToTheCurrentModule) {
  HINSTANCE language = LoadLibraryExW(u"\\Windows\\StateModule.hdm", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(language, nullptr);
  AfxSetResourceHandle(language);
  CString who;
  who.LoadString(IDS_WHO);
  EXPECT_EQ(who, u"module") << "the program's resources now come from the other file";
  WCHAR app[64] = {}, text[64] = {};
  HINSTANCE resources = nullptr;
  int initCount = 0;
  HWND main = nullptr;
  describe_(app, text, &resources, &initCount, &main);
  EXPECT_EQ(resources, module_) << "the module's resource handle is its own";
  AfxSetResourceHandle(nullptr);
  who.LoadString(IDS_WHO);
  EXPECT_EQ(who, u"program");
  FreeLibrary(language);
}

}  // namespace
