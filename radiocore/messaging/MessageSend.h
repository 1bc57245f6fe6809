// Starts sending a message of the outbox: creates its send command and
// submits it to the command engine.
#pragma once

#include <cstdint>

#include "Result.h"

GSM::Result submitMessageSend(int32_t messageId);
