#include "MessageSend.h"

void submitMessageSend(int32_t) {}
