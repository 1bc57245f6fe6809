// The library's stored data and helpers that start and end with it: the call
// history, the GPRS attach history and the cross-process forwarder.
#pragma once

#include "Result.h"

namespace LibraryServices {

GSM::Result loadCallHistory();
GSM::Result saveCallHistory();
void loadAttachHistory();
void saveAttachHistory();
// Builds and starts the forwarder; 4201 when it cannot be built.
GSM::Result startForwarder();
// Sends callback 1024 to the clients, stops and deletes the forwarder.
void stopForwarder();

}  // namespace LibraryServices
