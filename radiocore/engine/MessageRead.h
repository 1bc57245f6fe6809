// Submits the read of a message the modem stored on the SIM (AtCommands::CMGR
// with its index).
//
// Seam: there is no inbox yet to take the message, and reading it would mark
// it read on the SIM, so the body submits nothing and the message stays
// unread there. The SMS transport replaces it.
#pragma once

void submitMessageRead(int index);
