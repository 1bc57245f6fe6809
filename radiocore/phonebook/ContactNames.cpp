// Alone in its file: a test of the search index may bring its own names.
#include "ContactNames.h"

#include "ContactCache.h"

int readContactName(int view, int32_t position, WCHAR* name, int capacity) {
  StringBuffer text;
  ContactCache::get().getText(position, view, ContactCache::cFileAs, text);
  int length = 0;
  for (const WCHAR* c = text.getText(); c != nullptr && *c != 0 && length < capacity; ++c) name[length++] = *c;
  return length;
}
