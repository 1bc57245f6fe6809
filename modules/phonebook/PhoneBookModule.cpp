// "PhoneBook.hdm": the plug-in module of services 3 (the phone book) and 4
// (the SIM phone book). Its entries switch to the module's own state, so its
// texts and dialogs come from its own resources (or its language file).
#include "PhoneBookModule.h"

#include <algorithm>

#include "CPhoneBookDialog.h"
#include "CLanguageModuleApp.h"
#include "Language.h"
#include "Library.h"
#include "PhoneBook.h"
#include "SimPhoneBook.h"
#include "afx/ModuleState.h"
#include "ModuleExports.h"

namespace {

CLanguageModuleApp theApp(LANGMOD_PHONEBOOK, u"Contact");
PhoneBookModule state;

void initModule(void* token) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  state.record.Init(token);
}

void editFolder(GSM::Folder* folder, HWND owner) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (folder == nullptr) return;
  const bool singlePick = folder == GSM::PhoneBook::getFolder(GSM::PhoneBook::cPickerFolder);
  if (owner != nullptr) {
    auto* window = new CPhoneBookDialog(folder, CWnd::FromHandle(owner), singlePick);
    state.ownedWindows.push_back(window);
    if (!window->Open()) {
      // A window never made gets no PostNcDestroy.
      std::erase(state.ownedWindows, window);
      delete window;
      CheckModuleIdle();
      return;
    }
    if (folder->getName()[0] != 0) window->SetWindowText(folder->getName());
    return;
  }
  if (state.phoneBook != nullptr) {
    state.phoneBook->ShowWindow(SW_SHOW);
    state.phoneBook->SetForegroundWindow();
    return;
  }
  folder->clear();
  state.phoneBook = new CPhoneBookDialog(folder, nullptr, singlePick);
  if (!state.phoneBook->Open()) {
    delete state.phoneBook;
    state.phoneBook = nullptr;
    CheckModuleIdle();
  }
}

void openPhoneBook() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (GSM::Folder* folder = GSM::PhoneBook::getFolder(GSM::PhoneBook::cContactFolder)) {
    folder->edit(nullptr);
  } else {
    CheckModuleIdle();
  }
}

void editSimFolder(GSM::SimFolder* folder) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  OpenSimSheet(folder);
}

void openSimPhoneBook() { editSimFolder(GSM::PhoneBook::getSimFolder()); }

void exitModule() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  state.record.BeginExit();
  if (state.phoneBook != nullptr) state.phoneBook->DestroyWindow();
  while (!state.ownedWindows.empty()) {
    CPhoneBookDialog* window = state.ownedWindows.front();
    if (window->m_hWnd != nullptr) {
      window->DestroyWindow();
    } else {
      std::erase(state.ownedWindows, window);
      delete window;
    }
  }
  CloseSimSheet();
  theApp.ExitInstance();
}

}  // namespace

PhoneBookModule& TheModule() { return state; }

void PhoneBookWindowGone(CPhoneBookDialog* window) {
  if (state.phoneBook == window) state.phoneBook = nullptr;
  std::erase(state.ownedWindows, window);
  CheckModuleIdle();
}

void SimSheetGone() {
  state.simSheetOpen = false;
  CheckModuleIdle();
}

void CheckModuleIdle() {
  if (state.phoneBook == nullptr && state.ownedWindows.empty() && !state.simSheetOpen) state.record.CheckIdle();
}

HDK_MODULE_EXPORTS(initModule, exitModule, HDK_EXPORT("?editFolder@@YAXPAVFolder@GSM@@PAUHWND__@@@Z", editFolder),
                   HDK_EXPORT("?editSimFolder@@YAXPAVSimFolder@GSM@@@Z", editSimFolder),
                   HDK_EXPORT("?openSimPhoneBook@@YAXXZ", openSimPhoneBook),
                   HDK_EXPORT("?openPhoneBook@@YAXXZ", openPhoneBook));
