#include "NewMessageEvent.h"

NewMessageEvent::NewMessageEvent(AtStream&) {}

void NewMessageEvent::dispatch() { delete this; }
