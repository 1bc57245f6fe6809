// A folder over the Outlook contacts: a category (id 1000 + its index), or
// the root with every contact. Its contents are the contact index's; insert
// is the library folder's, into a list of its own that nothing shows, so the
// Outlook contacts stay as they are (callers rely on it succeeding).
#pragma once

#include "FolderImpl.h"

class OutlookFolder : public FolderImpl {
 public:
  int size() override;
  int capacity() override { return 0; }
  GSM::Contact* get(int index) override;

  GSM::Result edit(HWND owner) override;
  GSM::Result notifyChanged() override;
  GSM::Result add(GSM::Contact* contact) override;
  GSM::Result addNumber(const WCHAR* number, int index) override;
  GSM::Result remove(int index) override;
  GSM::Result clear() override;
  GSM::Result showDetails(int index) override;
};
