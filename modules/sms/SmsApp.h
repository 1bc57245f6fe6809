// The SMS module's application object: its language file, help path and
// registry root, the first-run contents of its store, and the windows it
// has open. The module reports itself idle to the GSM library only when its
// last window is gone.
#pragma once

#include <cstdint>
#include <vector>

#include "CLanguageModuleApp.h"
#include "SmsStrings.h"
#include "TemplateStore.h"

class CSmsMainDlg;
class CSmsComposeDlg;
class CSmsNotifyDlg;
class CSmsSendingDlg;
class CSimMoveDlg;
namespace GSM {
class Message;
class Result;
}

class CSmsApp : public CLanguageModuleApp {
 public:
  CSmsApp();
  ~CSmsApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  // Restores the shipped templates or variables; unless silent, asks first.
  void WriteFactoryTemplates(bool silent);
  void WriteFactoryVariables(bool silent);
  TemplateStore& Store() { return m_store; }

  void OpenMainWindow(int folder);
  // A compose window for the message, which it then owns.
  void OpenComposeWindow(GSM::Message* message);
  void InitModule(void* token);
  void ExitModule();

  // Called by each window once it is gone.
  void MainWindowGone();
  void ComposeWindowGone(CSmsComposeDlg* window);
  // The message windows the library opens through the module's entries.
  void OpenMessageView(int32_t id);
  void OpenNotification(int32_t id);
  void OpenSendingProgress(int32_t id, int recipient, int page, int pages, int value1, int value2);
  void OpenSendingCompletion(const GSM::Result& result, bool several);
  void OpenSimNotification(int used, int capacity);
  void NotifyWindowGone();
  void SendingWindowGone(bool completion);
  void SimWindowGone();
  // Reports the module idle when no window of it remains.
  void CheckModuleIdle();
  bool HasComposeWindows() const { return !m_composeWindows.empty(); }

  void* m_moduleToken = nullptr;
  CSmsMainDlg* m_mainWindow = nullptr;
  bool m_progressDismissed = false;
  std::vector<CSmsComposeDlg*> m_composeWindows;
  CSmsNotifyDlg* m_notifyWindow = nullptr;
  CSmsSendingDlg* m_sendingWindow = nullptr;
  CSimMoveDlg* m_simWindow = nullptr;
  int m_openViews = 0;

 private:
  bool m_exiting = false;
  TemplateStore m_store;
};

CSmsApp& TheSmsApp();
// The module's help (topic "SMS"): every window of the module answers the
// shell's help message with it.
LRESULT ShowSmsHelp(WPARAM = 0, LPARAM = 0);

namespace GSM {
class Contact;
}
// Calls the contact when the phone can; a call that cannot be placed is
// told in a message box naming the contact.
void CallContact(GSM::Contact* contact);
