#include "ToolkitResponse.h"

#include <new>

#include "AtCommandsSTCR.h"

void submitToolkitResponse(int type, int result) { Command::submit(new (std::nothrow) AtCommands::STCR(type, result)); }
