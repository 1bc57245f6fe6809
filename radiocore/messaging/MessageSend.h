// Starts sending a message of the outbox: creates its send command and
// submits it to the command engine.
//
// Seam: the SMS transport (its send command) is not in the library yet, so
// nothing is submitted and the message stays in the outbox as not sent. The
// SMS transport replaces it.
#pragma once

#include <cstdint>

void submitMessageSend(int32_t messageId);
