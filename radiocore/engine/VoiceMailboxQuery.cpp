#include "VoiceMailboxQuery.h"

void submitVoiceMailboxQuery() {}
