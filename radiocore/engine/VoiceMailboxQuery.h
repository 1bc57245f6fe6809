// Submits the voice-mailbox number query (AtCommands::CCVM) once the SIM is
// ready.
//
// Seam: the audio and voice-mailbox commands do not exist yet, so nobody takes
// the answer and the body submits nothing. The voice-mailbox commands replace it.
#pragma once

void submitVoiceMailboxQuery();
