// The desktop updater's user interface: a wizard of modal dialog pages run
// one after another by its own sequencer (no platform property sheet), the
// hidden log window beside them, and the application that builds and runs
// it once per program start.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DataSource.h"
#include "win32/types.h"
#include "win32/dialogs.h"
#include "win32/user.h"

// Page results besides IDOK (1) and IDCANCEL (2).
inline constexpr INT_PTR kPageToLast = 3;
inline constexpr int IDC_PAGE_NEXT = 1002;
inline constexpr int IDC_PAGE_BACK = 1003;
inline constexpr int IDC_PAGE_INITIALIZE = 1004;
inline constexpr int IDC_PAGE_STATUS = 1006;
inline constexpr int IDC_PAGE_PROGRESS = 1007;
inline constexpr int IDC_PAGE_COUNT = 1008;
inline constexpr int IDC_PAGE_ERROR = 1009;
inline constexpr int IDC_PAGE_FILE_LABEL = 4099;
inline constexpr int IDC_PAGE_FILE = 4098;
inline constexpr int IDC_PAGE_HEADER = 4101;
// The command a page posts itself to start its run.
inline constexpr int IDC_PAGE_RUN = 208;

inline constexpr UINT IDD_PAGE_WELCOME = 101;
inline constexpr UINT IDD_PAGE_FIRMWARE_VERSION = 115;
inline constexpr UINT IDD_PAGE_SOFTWARE_VERSION = 116;
inline constexpr UINT IDD_PAGE_PREPARE = 117;
inline constexpr UINT IDD_PAGE_CONNECT = 118;
inline constexpr UINT IDD_PAGE_FIRMWARE_UPDATE = 119;
inline constexpr UINT IDD_PAGE_SOFTWARE_UPDATE = 120;
inline constexpr UINT IDD_PAGE_FINISH = 121;

// The single instance's mutex and registered message share this name.
inline constexpr WCHAR kInstanceName[] = u"Kiln.B3F6BC1B-E0B0-4db6-A9F8-A2B637A23FA2";

class CWizardPage;

class CWizardSheet {
 public:
  explicit CWizardSheet(HINSTANCE resources);
  ~CWizardSheet();
  CWizardSheet(const CWizardSheet&) = delete;
  CWizardSheet& operator=(const CWizardSheet&) = delete;

  // A null page throws (1556 caused by error 87).
  void AddPage(CWizardPage* page);
  // 1 finished, 2 cancelled; throws 1550 with the cause.
  INT_PTR Run();
  void ToggleLog();

  bool Automatic() const { return automatic_; }
  void SetAutomatic(bool automatic) { automatic_ = automatic; }
  bool LogVisible() const { return logVisible_; }
  HWND LogWindow() const { return log_; }
  HINSTANCE Resources() const { return resources_; }
  CWizardPage* Current() const { return current_; }
  UINT InstanceMessage() const { return instanceMessage_; }
  void SetInstanceMessage(UINT message) { instanceMessage_ = message; }

 private:
  HINSTANCE resources_;
  std::vector<CWizardPage*> pages_;
  CWizardPage* current_ = nullptr;
  HWND log_ = nullptr;
  bool logVisible_ = false;
  bool automatic_ = false;
  UINT instanceMessage_ = 0;
};

class CWizardPage {
 public:
  CWizardPage(CWizardSheet* sheet, UINT dialog);
  virtual ~CWizardPage() = default;
  CWizardPage(const CWizardPage&) = delete;
  CWizardPage& operator=(const CWizardPage&) = delete;

  INT_PTR DoModal();
  virtual void OnBack() { EndDialog(window_, IDC_PAGE_BACK); }
  virtual void OnNext() { EndDialog(window_, IDC_PAGE_NEXT); }
  virtual void Run() {}
  virtual void OnCancel() { EndDialog(window_, IDCANCEL); }

  UINT Dialog() const { return dialog_; }
  HWND Window() const { return window_; }
  bool Completed() const { return completed_; }
  CWizardPage* previous = nullptr;
  CWizardPage* next = nullptr;

 protected:
  // The page's own steps after the common start.
  virtual void OnStart() {}
  // The page's own messages; true when handled.
  virtual bool OnMessage(UINT message, WPARAM w, LPARAM l);
  // Sets the flag; in automatic mode goes on as Next does.
  void Complete();
  void EnableButtons(bool enable);
  void SetText(int id, const std::u16string& text);
  void Show(int id, bool show);
  std::u16string String(UINT id) const;
  // A Yes/No question (question icon, No the default): true for Yes.
  bool Ask(UINT id) const;

  CWizardSheet* sheet_;
  HWND window_ = nullptr;
  bool completed_ = false;

 private:
  static INT_PTR Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  void Start();
  void OnLeftButton(WPARAM flags, LPARAM at);
  void BringToFront();
  UINT dialog_;
};

class CPageWelcome final : public CWizardPage {
 public:
  explicit CPageWelcome(CWizardSheet* sheet) : CWizardPage(sheet, IDD_PAGE_WELCOME) {}
};

class CPagePrepare final : public CWizardPage {
 public:
  explicit CPagePrepare(CWizardSheet* sheet) : CWizardPage(sheet, IDD_PAGE_PREPARE) {}
  void Run() override;

 protected:
  void OnStart() override;
};

class CPageConnect final : public CWizardPage {
 public:
  explicit CPageConnect(CWizardSheet* sheet) : CWizardPage(sheet, IDD_PAGE_CONNECT) {}
};

class CPageSoftwareVersion final : public CWizardPage {
 public:
  explicit CPageSoftwareVersion(CWizardSheet* sheet) : CWizardPage(sheet, IDD_PAGE_SOFTWARE_VERSION) {}

 protected:
  void OnStart() override;
};

class CPageFirmwareVersion final : public CWizardPage {
 public:
  CPageFirmwareVersion(CWizardSheet* sheet, bool software)
      : CWizardPage(sheet, IDD_PAGE_FIRMWARE_VERSION), software_(software) {}
  void OnNext() override;
  void OnCancel() override;

 protected:
  void OnStart() override;

 private:
  bool software_;
};

// What the two update pages share: the run's thread, its cancel event, the
// status shown, the progress bar and the engine's three messages.
class CUpdatePage : public CWizardPage {
 public:
  CUpdatePage(CWizardSheet* sheet, UINT dialog) : CWizardPage(sheet, dialog) {}
  ~CUpdatePage() override;
  void OnNext() override;
  // Starts the run; a failure to start is shown with the page's message.
  void Run() override { StartRunShowingFailure(); }

 protected:
  void OnStart() override;
  bool OnMessage(UINT message, WPARAM w, LPARAM l) override;
  // Starts the worker; throws on failure.
  virtual void StartRun() = 0;
  virtual UINT FailureId() const = 0;
  virtual void OnStatus(WPARAM status, LPARAM count) = 0;
  virtual void OnInfo(WPARAM kind, LPARAM value) = 0;
  // The firmware page's own handling of an error; true when it is done.
  virtual bool OnOwnError(WPARAM extra, DWORD code, std::u16string* text);
  void StartRunShowingFailure();
  void CloseThread();
  void Finish();

  HANDLE cancel_ = nullptr;
  HANDLE thread_ = nullptr;
  DWORD threadId_ = 0;
  WPARAM lastStatus_ = WPARAM(-1);
  std::unique_ptr<CResourceDataSource> flasherDll_;
};

class CPageSoftwareUpdate final : public CUpdatePage {
 public:
  explicit CPageSoftwareUpdate(CWizardSheet* sheet) : CUpdatePage(sheet, IDD_PAGE_SOFTWARE_UPDATE) {}

 protected:
  void OnStart() override;
  void StartRun() override;
  UINT FailureId() const override { return 1555; }
  void OnStatus(WPARAM status, LPARAM count) override;
  void OnInfo(WPARAM kind, LPARAM value) override;

 private:
  std::unique_ptr<CDataSource> files_;
  LPARAM total_ = 0;
};

class CPageFirmwareUpdate final : public CUpdatePage {
 public:
  CPageFirmwareUpdate(CWizardSheet* sheet, bool software)
      : CUpdatePage(sheet, IDD_PAGE_FIRMWARE_UPDATE), software_(software) {}
  void OnCancel() override;

 protected:
  void StartRun() override;
  UINT FailureId() const override { return 1554; }
  void OnStatus(WPARAM status, LPARAM count) override;
  void OnInfo(WPARAM kind, LPARAM value) override;
  bool OnOwnError(WPARAM extra, DWORD code, std::u16string* text) override;

 private:
  bool software_;
  bool cleanUp_ = false;
  std::unique_ptr<CResourceDataSource> program_, preloader_, firmware_;
  std::string paths_[3];
};

class CPageFinish final : public CWizardPage {
 public:
  explicit CPageFinish(CWizardSheet* sheet) : CWizardPage(sheet, IDD_PAGE_FINISH) {}
};

// Cancel on the firmware pages: without software the wizard ends; with it,
// 107 is asked and Yes goes to the last page.
void CancelFirmware(HWND page, bool software, const std::u16string& question);

class CUpdaterApp {
 public:
  // `programFile`: the file checked and whose name chooses automatic mode,
  // the program's own when null.
  explicit CUpdaterApp(const WCHAR* programFile = nullptr) : programFile_(programFile) {}
  // The whole program; false, so that the program ends after it. The
  // program's exit code is kept for the caller.
  bool InitInstance();
  int ExitCode() const { return exitCode_; }

 private:
  const WCHAR* programFile_;
  int exitCode_ = 0;
};

// The program's title (string 102, or the built-in text).
const std::u16string& ProgramTitle();
