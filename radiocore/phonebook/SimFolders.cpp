#include "SimFolders.h"

#include <new>

#include "AtCommandsCPBR.h"
#include "AtCommandsCPBRTest.h"
#include "AtCommandsCPBW.h"
#include "PhoneBookCodes.h"
#include "PhoneBookImpl.h"
#include "SecurityImpl.h"
#include "SimOutlookTransfer.h"

using PhoneBookCodes::failed;

namespace {

GSM::Result submit(Command* command, short functionCode) {
  if (command == nullptr) return failed(functionCode, PhoneBookCodes::kNotEnoughMemory);
  return Command::submit(command);
}

}  // namespace

SimFolderImpl& simFolderImpl() {
  static SimFolderImpl folder;
  return folder;
}

SimFolderImpl& simFolderForOutlookImpl() {
  static SimFolderImpl folder;
  return folder;
}

GSM::SimFolder* simFolder() { return &simFolderImpl(); }
GSM::SimFolder* simFolderForOutlook() { return &simFolderForOutlookImpl(); }

void resetSimFolder() {
  simFolderImpl().setState(SimFolderImpl::cNothingKnown);
  simFolderForOutlookImpl().setState(SimFolderImpl::cNothingKnown);
}

GSM::Result readSimPhoneBook() {
  SimFolderImpl& folder = simFolderImpl();
  const int state = folder.getState();
  if (state != SimFolderImpl::cPositionsKnown && state != SimFolderImpl::cRead) {
    return failed(PhoneBookCodes::kReadSim, PhoneBookCodes::kSimPhoneBookUnsupported);
  }
  folder.clearEntries();
  return submit(new (std::nothrow) AtCommands::CPBR(folder.size(), folder.getFirstIndex()), PhoneBookCodes::kReadSim);
}

GSM::Result writeSimPhoneBook(bool fromOutlookCopy) {
  SimFolderImpl& folder = simFolderImpl();
  if (folder.size() == 0 || simFolderForOutlookImpl().size() == 0) {
    return failed(PhoneBookCodes::kWriteSim, PhoneBookCodes::kSimPhoneBookUnsupported);
  }
  // A working copy that cannot be copied whole is refused: copying part of it
  // would delete SIM entries it never meant to touch.
  if (fromOutlookCopy && !folder.copyFrom(simFolderForOutlookImpl())) {
    return failed(PhoneBookCodes::kWriteSim, PhoneBookCodes::kMissingEntry);
  }
  // Positions never read from the SIM are empty only because nothing is known
  // of them: writing them as deletions would wipe the SIM. The Outlook copy
  // replaces the SIM's contents on purpose.
  const bool writeDeletions = fromOutlookCopy || folder.getState() == SimFolderImpl::cRead;
  return submit(new (std::nothrow) AtCommands::CPBW(writeDeletions), PhoneBookCodes::kWriteSim);
}

GSM::Result simPhoneBookReady() {
  // Fixed dialling is a facility of the SIM: unknown until a SIM is ready,
  // and refused by the lock query while so. Without this step the query is
  // refused and the capability query never follows, so the folders would
  // never learn their positions.
  SecurityImpl& security = SecurityImpl::get();
  security.simFound();
  const GSM::Result result = security.query(GSM::Security::cFixedDialling);
  if (!result.isOk()) return result;
  return submit(new (std::nothrow) AtCommands::CPBRTest(), PhoneBookCodes::kQuerySimCapabilities);
}

GSM::Result importSimFolderFromOutlook(GSM::Folder* folder) {
  if (!PhoneBookImpl::isInited()) return failed(PhoneBookCodes::kImportOutlookFolder, PhoneBookCodes::kNotInitialized);
  if (folder == nullptr) return failed(PhoneBookCodes::kImportOutlookFolder, PhoneBookCodes::kNullParameter);
  SimFolderImpl& copy = simFolderForOutlookImpl();
  std::lock_guard<std::recursive_mutex> lock(copy.lock());
  copy.categoryFilter = folder->getId();
  return importIntoSimFolder(copy);
}

GSM::Result exportSimFolderToOutlook(GSM::Folder* folder, GSM::PhoneNumber::Id id) {
  if (!PhoneBookImpl::isInited()) return failed(PhoneBookCodes::kExportSim, PhoneBookCodes::kNotInitialized);
  return exportFromSimFolder(simFolderImpl(), folder, id);
}
