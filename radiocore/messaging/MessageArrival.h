// Every way a message arrives ends here: read from the SIM after "+CMTI:" or
// by a listing, delivered whole with "+CMT:", or a status report with "+CDS:".
// Storing may run on the thread that read the modem's line, so that the
// message is in the file even while the user-interface thread is busy;
// announcing runs on the user-interface thread, where the receivers live.
#pragma once

#include <cstdint>

#include "Message.h"

namespace GSM {
class MessageContainer;
}

// Gives the message the box's next id and stores it; the id and the record
// are taken together, so that arrivals lie in the file in the order of their
// ids. Returns the id, or 0 when the box refused the record (it logged why).
int32_t storeArrivedMessage(GSM::MessageContainer& box, GSM::Message& message);

// Tells the library's SMS event handlers of the stored message, opens the SMS
// module's notification of it unless the caller tells the module otherwise
// (the SIM's read-out at start), and plays the new-message sound. The module
// is loaded when it is not; one that cannot be loaded leaves the message
// unannounced, and the loader has reported why. Nothing is told of a message
// that was not stored: the user would look for it in vain.
void announceArrivedMessage(int32_t id, GSM::Message::Status status, bool openNotification = true);
