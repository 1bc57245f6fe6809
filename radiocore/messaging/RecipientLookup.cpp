#include "RecipientLookup.h"

bool lookupRecipient(const WCHAR*, RecipientFolder::Contact&) { return false; }
