// Submits the call-list query (AtCommands::CLCC) that brings the library's
// call table up to date with the modem.
//
// Seam: the call model does not exist yet, so there is no call table to
// refresh and the body submits nothing. The call list replaces it.
#pragma once

void submitCallListRefresh();
