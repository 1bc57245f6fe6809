// Submits the operator-selection mode query (AtCommands::COPSQuery) after the
// GSM network was lost while the device was up: a network chosen by hand that
// is gone makes the phone module warn the user.
#pragma once

void submitOperatorModeQuery();
