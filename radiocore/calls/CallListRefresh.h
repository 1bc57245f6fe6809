// The call-list queries the rest of the library submits: the full list
// (AtCommands::CLCC) that brings the call table up to date with the modem,
// and the index check (AtCommands::LCC) that first records which indexes the
// table holds, so that the modem's answer ends the calls it no longer lists.
#pragma once

void submitCallListRefresh();
void submitCallIndexCheck();
