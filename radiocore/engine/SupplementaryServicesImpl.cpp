#include "SupplementaryServicesImpl.h"

SupplementaryServicesImpl* SupplementaryServicesImpl::get() { return nullptr; }

void SupplementaryServicesImpl::setNetworkString(const WCHAR*) {}
void SupplementaryServicesImpl::setIdleReason(int) {}
void SupplementaryServicesImpl::setUssdStatus(int) {}
