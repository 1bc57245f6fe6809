#include "CellBroadcastImpl.h"

CellBroadcastImpl* CellBroadcastImpl::get() { return nullptr; }

void CellBroadcastImpl::signalMessage(int) {}
void CellBroadcastImpl::setFolderAvailable(bool) {}
