// Submits the battery query (AtCommands::CBC) that reports the jacket's
// battery to the device object.
//
// Seam: the device object does not exist yet, so nobody takes the answer and
// the body submits nothing. The start-up commands replace it.
#pragma once

void submitBatteryQuery();
