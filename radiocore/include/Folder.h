// A list of contacts the phone book hands out: the Outlook folders, the
// library's own folders and the contact picker's.
#pragma once

#include "Contact.h"
#include "win32/user.h"

namespace GSM {

class Folder : public virtual Container<Contact*> {
 public:
  virtual const WCHAR* getName() = 0;
  // The category folders below the root Outlook folder; null for the others.
  virtual Container<Folder*>* getSubFolders() = 0;
  virtual Result edit(HWND owner) = 0;
  virtual Result notifyChanged() = 0;
  virtual Result add(Contact* contact) = 0;
  virtual Result addNumber(const WCHAR* number, int index) = 0;
  virtual Result insert(Contact* contact, int index) = 0;
  virtual Result remove(int index) = 0;
  virtual Result clear() = 0;
  virtual Result showDetails(int index) = 0;
  // 1 the root Outlook folder, 2 to 4 the library's folders, 1000 + index a
  // category, 0 otherwise.
  virtual int getId() = 0;

 protected:
  ~Folder() = default;
};

}  // namespace GSM
