// A folder of the library: a name, an id and its own copies of contacts.
#pragma once

#include "ContactImpl.h"
#include "Folder.h"
#include "StringBuffer.h"

class FolderImpl : public GSM::Folder {
 public:
  FolderImpl() = default;
  virtual ~FolderImpl();

  const WCHAR* getName() override;
  GSM::Container<GSM::Folder*>* getSubFolders() override { return nullptr; }
  GSM::Result edit(HWND owner) override;
  GSM::Result notifyChanged() override;
  GSM::Result add(GSM::Contact* contact) override;
  GSM::Result addNumber(const WCHAR* number, int index) override;
  GSM::Result insert(GSM::Contact* contact, int index) override;
  GSM::Result remove(int index) override;
  GSM::Result clear() override;
  GSM::Result showDetails(int index) override;
  int getId() override { return id_; }

  void setName(const WCHAR* name) { name_.assign(name); }
  void setId(int id) { id_ = id; }

  // The byte form kept in the library's files.
  int getStreamSize();
  GSM::Result writeToStream(unsigned char* buffer, unsigned long& size);
  GSM::Result readFromStream(const unsigned char* buffer, unsigned long& size);

 protected:
  // The folder's own list, whatever size and get of a derived folder show.
  int ownCount() const { return items_.count(); }
  ContactImpl* ownAt(int index) const { return static_cast<ContactImpl*>(items_.at(index)); }
  // Takes the copy, or destroys it when the list cannot grow.
  GSM::Result insertCopy(ContactImpl* copy, int index, GSM::Result result);

 private:
  StringBuffer name_;
  int id_ = 0;
};

// A copy of any contact of the system as a library contact; null when there
// is no memory.
ContactImpl* copyContact(GSM::Contact* contact);
