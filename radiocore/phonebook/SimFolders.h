// The SIM card's phone book and its working copy for the exchange with
// Outlook, and the phone book's SIM operations.
#pragma once

#include "Folder.h"
#include "SimFolderImpl.h"

SimFolderImpl& simFolderImpl();
SimFolderImpl& simFolderForOutlookImpl();
GSM::SimFolder* simFolder();
GSM::SimFolder* simFolderForOutlook();
// Empties both folders (state 0) when the phone book starts.
void resetSimFolder();
GSM::Result readSimPhoneBook();
GSM::Result writeSimPhoneBook(bool fromOutlookCopy);
GSM::Result exportSimFolderToOutlook(GSM::Folder* folder, GSM::PhoneNumber::Id id);
GSM::Result importSimFolderFromOutlook(GSM::Folder* folder);
// The device became ready with a SIM: the fixed-dialling lock and the SIM
// phone book's capabilities are queried.
GSM::Result simPhoneBookReady();
