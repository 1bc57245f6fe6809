// Submits the battery query (AtCommands::CBC) that reports the jacket's
// battery to the device object.
#pragma once

void submitBatteryQuery();
