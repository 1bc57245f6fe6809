#include "SimPhoneBook.h"

SimPhoneBook* SimPhoneBook::get() { return nullptr; }

void SimPhoneBook::entryProcessed(int, const WCHAR*, const WCHAR*) {}
