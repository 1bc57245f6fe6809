#include "OperatorModeQuery.h"

#include <new>

#include "AtCommandsCOPSQuery.h"

void submitOperatorModeQuery() { Command::submit(new (std::nothrow) AtCommands::COPSQuery()); }
