// Submits the call-list query (AtCommands::CLCC) that brings the library's
// call table up to date with the modem.
#pragma once

void submitCallListRefresh();
