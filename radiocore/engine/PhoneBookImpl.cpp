#include "PhoneBookImpl.h"

PhoneBookImpl* PhoneBookImpl::get() { return nullptr; }

void PhoneBookImpl::databaseChanged(DWORD) {}
