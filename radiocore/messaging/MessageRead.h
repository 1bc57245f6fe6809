// Submits the read of a message the modem stored on the SIM and announced
// ("+CMTI:"): it is stored in a box, announced to the SMS module, and then
// deleted from the SIM.
#pragma once

void submitMessageRead(int index);
