#include "SimPhoneBook.h"

SimPhoneBook* SimPhoneBook::get() { return nullptr; }

void SimPhoneBook::entryProcessed(int, const WCHAR*, const WCHAR*) {}
void SimPhoneBook::setFoldersEmpty() {}
void SimPhoneBook::checkUsable() {}
