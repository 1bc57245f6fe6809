/*
 * Brings the diagnostics program up and down around one dialog and one channel. InitInstance
 * publishes the dialog before the listener starts, so that a callback can find it from the first
 * moment. An unconnected channel or a listener that does not start is reported in a box and makes
 * it return FALSE. ExitInstance goes the other way: listener first, dialog object last.
 */
#include "CDiagnosticsApp.h"

#include <new>
#include <string>

#include "CDiagnosticsDlg.h"
#include "DiagnosticChannel.h"
#include "Language.h"
#include "ProgramStrings.h"
#include "hdk/Text.h"
#include "resource.h"
#include "win32/messagebox.h"
#include "win32/modules.h"

namespace diagnostic {
namespace {

// Made before the application starts, so the channel is there when it does.
DiagnosticChannel theChannel;
CDiagnosticsApp theApp;

void stop(UINT textId) {
  MessageBoxW(nullptr, programString(textId).c_str(), programString(IDS_DIAGNOSTICS).c_str(), MB_OK | MB_ICONSTOP);
}

}  // namespace

DiagnosticChannel& diagnosticChannel() { return theChannel; }

CDiagnosticsApp::CDiagnosticsApp() : CLanguageModuleApp(LANGMOD_DIAGNOSTICS, u"Diagnostic", u"Diagnostic") {}

BOOL CDiagnosticsApp::InitInstance() {
  CLanguageModuleApp::InitInstance();
  auto* dialog = new (std::nothrow) CDiagnosticsDlg;
  if (!dialog) {
    stop(IDS_INTERNAL_ERROR);
    return FALSE;
  }
  CDiagnosticsDlg::publish(dialog);
  if (!theChannel.IsConnected()) {
    stop(IDS_NO_MAIN_PROGRAM);
    return FALSE;
  }
  if (!theChannel.StartListener()) {
    stop(IDS_INTERNAL_ERROR);
    return FALSE;
  }
  m_pMainWnd = dialog;
  return dialog->CreateOwned() ? TRUE : FALSE;
}

int CDiagnosticsApp::ExitInstance() {
  // Callbacks reach the dialog through instance(), so the listener has to stop before the pointer
  // is cleared and the object deleted.
  theChannel.StopListener();
  CDiagnosticsDlg* dialog = CDiagnosticsDlg::instance();
  CDiagnosticsDlg::publish(nullptr);
  if (m_pMainWnd == dialog) m_pMainWnd = nullptr;
  delete dialog;
  // The temporary objects of the window's drawing go with the window.
  AfxDeleteTempMap();
  return CLanguageModuleApp::ExitInstance();
}

}  // namespace diagnostic
