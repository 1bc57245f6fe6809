// Submits the operator-selection mode query (AtCommands::COPSQuery) after the
// GSM network was lost while the device was up.
//
// Seam: the operator selection does not exist yet, so nobody takes the answer
// and the body submits nothing. The operator selection replaces it.
#pragma once

void submitOperatorModeQuery();
