#include "VoiceMailboxQuery.h"

#include "AtCommandsCCVM.h"
#include "Command.h"

void submitVoiceMailboxQuery() { Command::submit(new AtCommands::CCVM()); }
