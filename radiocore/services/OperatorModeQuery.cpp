#include "OperatorModeQuery.h"

#include <new>

#include "COPSQuery.h"

void submitOperatorModeQuery() { Command::submit(new (std::nothrow) AtCommands::COPSQuery()); }
