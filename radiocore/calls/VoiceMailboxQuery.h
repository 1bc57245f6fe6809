// Submits the voice-mailbox number query (AtCommands::CCVM) once the SIM is
// ready; its answer is kept in the main preferences.
#pragma once

void submitVoiceMailboxQuery();
