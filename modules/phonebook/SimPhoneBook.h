// The SIM phone-book sheet's entries for the module: open it over a SIM
// folder (or say why it cannot open) and close it with what belongs to it.
#pragma once

#include "SimFolder.h"

void OpenSimSheet(GSM::SimFolder* folder);
// Closes the sheet, its owner window and the progress window.
void CloseSimSheet();
