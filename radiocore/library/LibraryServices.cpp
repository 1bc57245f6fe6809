/*
 * Forwards the library's start and stop steps to the call history, the attach history and the
 * forwarder, so that initLibrary and exitLibrary need not include their headers.
 */
#include "LibraryServices.h"

#include "AttachHistory.h"
#include "CallHistoryImpl.h"
#include "CallbackForwarder.h"

namespace LibraryServices {

GSM::Result loadCallHistory() { return CallHistoryImpl::instance().load(); }
GSM::Result saveCallHistory() { return CallHistoryImpl::instance().save(); }
void loadAttachHistory() { GSM::AttachHistory::load(); }
void saveAttachHistory() { GSM::AttachHistory::save(); }
GSM::Result startForwarder() { return CallbackForwarder::create(); }
void stopForwarder() { CallbackForwarder::destroy(); }

}  // namespace LibraryServices
