// Submits a terminal response to the SIM toolkit (AtCommands::STCR with a
// proactive command type and a result, no text). The SIM toolkit
// (radiocore/simtoolkit) implements it.
#pragma once

void submitToolkitResponse(int type, int result);
