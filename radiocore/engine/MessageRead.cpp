#include "MessageRead.h"

void submitMessageRead(int) {}
