// The phone-book module's own state: its token, its windows and whether it
// is exiting. Windows tell it when they are gone, and it reports itself idle
// to the GSM library when none is left.
#pragma once

#include <vector>

#include "CPluginModule.h"
#include "afx/CWnd.h"

class CPhoneBookDialog;
class CSimPhoneBookSheet;
class CSimProgressDialog;

struct PhoneBookModule {
  // The library's token and whether the module is exiting; the windows are
  // counted below, each kind its own way.
  CPluginModule record;
  CPhoneBookDialog* phoneBook = nullptr;       // opened without owner
  std::vector<CPhoneBookDialog*> ownedWindows;  // opened with an owner window
  CSimPhoneBookSheet* simSheet = nullptr;
  CWnd* simOwner = nullptr;
  bool simSheetOpen = false;
  CSimProgressDialog* progress = nullptr;
};

PhoneBookModule& TheModule();

// A phone-book window was destroyed: out of the manager, then the idle check.
void PhoneBookWindowGone(CPhoneBookDialog* window);
// The SIM sheet was destroyed.
void SimSheetGone();
// Reports the module idle when nothing of it is left (not while exiting).
void CheckModuleIdle();
