/*
 * Reads the shared folder; get() returns a new heap copy, or null when the channel has no message.
 */
#include "CbFolder.h"

#include <new>

#include "CbFolderImpl.h"

namespace GSM {

int CbFolder::size() const { return CbFolderImpl::get()->size(); }

CbMessage* CbFolder::get(int channel) const {
  std::optional<CbMessage> message = CbFolderImpl::get()->getMessage(channel);
  return message ? new (std::nothrow) CbMessage(*message) : nullptr;
}

}  // namespace GSM
