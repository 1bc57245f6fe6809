// The phone-book module's own state: its token, its windows and whether it
// is exiting. Windows tell it when they are gone, and it reports itself idle
// to the GSM library when none is left.
#pragma once

#include <vector>

#include "afx/CWnd.h"

class CPhoneBookDialog;
class CSimPhoneBookSheet;
class CSimProgressDialog;

struct PhoneBookModule {
  void* token = nullptr;
  CPhoneBookDialog* phoneBook = nullptr;       // opened without owner
  std::vector<CPhoneBookDialog*> ownedWindows;  // opened with an owner window
  CSimPhoneBookSheet* simSheet = nullptr;
  CWnd* simOwner = nullptr;
  bool simSheetOpen = false;
  CSimProgressDialog* progress = nullptr;
  bool exiting = false;
};

PhoneBookModule& TheModule();

// A phone-book window was destroyed: out of the manager, then the idle check.
void PhoneBookWindowGone(CPhoneBookDialog* window);
// The SIM sheet was destroyed.
void SimSheetGone();
// Reports the module idle when nothing of it is left (not while exiting).
void CheckModuleIdle();
