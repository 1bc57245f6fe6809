#include "LibraryServices.h"

namespace LibraryServices {

GSM::Result loadCallHistory() { return GSM::Result(); }
GSM::Result saveCallHistory() { return GSM::Result(); }
void loadAttachHistory() {}
void saveAttachHistory() {}
GSM::Result startForwarder() { return GSM::Result(); }
void stopForwarder() {}

}  // namespace LibraryServices
