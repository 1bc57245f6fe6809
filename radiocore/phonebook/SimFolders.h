// The SIM card's phone book and its working copy for exchange with Outlook.
//
// Seam: the SIM phone book does not exist yet, so both folders are empty and
// know nothing of the SIM (state 0), and the SIM operations report that they
// are not implemented. The SIM phone book and its import and export replace
// this.
#pragma once

#include "Folder.h"
#include "SimFolder.h"

GSM::SimFolder* simFolder();
GSM::SimFolder* simFolderForOutlook();
// Empties the SIM folder (state 0) when the phone book starts.
void resetSimFolder();
GSM::Result readSimPhoneBook();
GSM::Result writeSimPhoneBook(bool fromOutlookCopy);
GSM::Result exportSimFolderToOutlook(GSM::Folder* folder, GSM::PhoneNumber::Id id);
GSM::Result importSimFolderFromOutlook(GSM::Folder* folder);
GSM::Result simPhoneBookReady();
