#include "LibraryServices.h"

#include "AttachHistory.h"
#include "CallbackForwarder.h"

namespace LibraryServices {

GSM::Result loadCallHistory() { return GSM::Result(); }
GSM::Result saveCallHistory() { return GSM::Result(); }
void loadAttachHistory() { GSM::AttachHistory::load(); }
void saveAttachHistory() { GSM::AttachHistory::save(); }
GSM::Result startForwarder() { return CallbackForwarder::create(); }
void stopForwarder() { CallbackForwarder::destroy(); }

}  // namespace LibraryServices
