// Submits a terminal response to the SIM toolkit (AtCommands::STCR with a
// proactive command type and a result, no text).
//
// Seam: the SIM toolkit's commands do not exist yet, so the body submits
// nothing. The SIM toolkit's proactive commands replace it.
#pragma once

void submitToolkitResponse(int type, int result);
