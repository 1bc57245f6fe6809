// The exchange between the SIM phone book and the Outlook contacts: an import
// fills the working copy with one entry per contact of a folder, an export
// makes one contact per SIM entry.
#pragma once

#include "Folder.h"
#include "SimFolderImpl.h"
#include "StringBuffer.h"

// Removes every character that has no code in the GSM default alphabet.
void keepGsmCharacters(StringBuffer& text);

// Fills the working copy from the Outlook records that belong to its category
// filter. Runs under the folder's lock.
GSM::Result importIntoSimFolder(SimFolderImpl& folder);
// After a removal: the next qualifying Outlook record fills the last entry.
void refillSimFolder(SimFolderImpl& folder);
GSM::Result exportFromSimFolder(SimFolderImpl& folder, GSM::Folder* target, GSM::PhoneNumber::Id id);
