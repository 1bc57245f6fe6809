// The root Outlook folder: every contact, and the categories below it.
#pragma once

#include "OutlookFolder.h"

class RootOutlookFolder : public OutlookFolder {
 public:
  ~RootOutlookFolder() override;

  // Rebuilt by every call: the category folders of the previous call are
  // destroyed. Null when there is no memory.
  GSM::Container<GSM::Folder*>* getSubFolders() override;
  GSM::Result add(GSM::Contact* contact) override;
  GSM::Result addNumber(const WCHAR* number, int index) override;

 private:
  class Categories : public GSM::Container<GSM::Folder*> {
   public:
    ~Categories() { clear(); }
    bool append(OutlookFolder* folder) { return items_.append(folder); }
    void clear();
  };

  Categories categories_;
};
