/*
 * Holds one centre's name and number, both set through a helper that copies the text, cuts it to
 * the limit and clears the buffer if nothing remains.
 */
#include "ServiceCentreImpl.h"

namespace {

void assignCut(StringBuffer& buffer, const WCHAR* text, int limit) {
  buffer.assign(text);
  buffer.truncate(limit);
  if (buffer.getLength() == 0) buffer.clear();
}

}  // namespace

ServiceCentreImpl::ServiceCentreImpl(const WCHAR* name, const WCHAR* number) {
  setName(name);
  setNumber(number);
}

void ServiceCentreImpl::setName(const WCHAR* name) { assignCut(name_, name, kMaxName); }

void ServiceCentreImpl::setNumber(const WCHAR* number) { assignCut(number_, number, kMaxNumber); }
