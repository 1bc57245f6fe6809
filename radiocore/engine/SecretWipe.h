// Forgets a secret (a PIN or PUK) held in a StringBuffer: its characters are
// overwritten before the block is freed, so no copy stays behind in the heap.
#pragma once

#include "StringBuffer.h"

void wipeSecret(StringBuffer& secret);
