// The first step of every SIM phone-book command: the phone book the SIM
// reads and writes, "FD" while fixed dialling is on, otherwise "SM".
#pragma once

class AtStream;

// False when the modem refused or did not answer (the stream keeps why).
bool selectSimStorage(AtStream& stream);
