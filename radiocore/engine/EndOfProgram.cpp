#include "EndOfProgram.h"

void postQuitToMainThread() {}
