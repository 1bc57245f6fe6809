// The Outlook folders' contents: one 32-bit entry per listed contact pointing
// at a record of the contact store (its position, the view, and the default
// number chosen for it), rebuilt when the selected folder or the search text
// changes. The index is itself a contact: get(i) loads entry i into it.
#pragma once

#include <memory>
#include <mutex>

#include "ContactImpl.h"
#include "Folder.h"

class ContactIndex : public ContactImpl {
 public:
  static constexpr DWORD kNotChosen = 63;

  static ContactIndex& get();

  ContactIndex() = default;
  ContactIndex(const ContactIndex&) = delete;
  ContactIndex& operator=(const ContactIndex&) = delete;
  ~ContactIndex() override = default;

  GSM::Result setDefaultNumber(GSM::PhoneNumber::Id id) override;

  bool start();
  void stop();
  GSM::Result resize();
  bool fillAll();
  GSM::Result select(GSM::Folder* folder);
  GSM::Result setFolder(GSM::Folder* folder);
  bool refresh(bool force);
  int size(GSM::Folder* folder);
  GSM::Contact* get(GSM::Folder* folder, int index);
  GSM::Result showDetails(GSM::Folder* folder, int index);
  GSM::Result findContacts(const WCHAR* text);
  int findLetter(WCHAR letter);

  static DWORD makeEntry(int position, int view, DWORD chosen);
  static int entryPosition(DWORD entry);
  static int entryView(DWORD entry) { return static_cast<int>((entry >> 24) & 0x3u); }
  static DWORD entryChosen(DWORD entry) { return entry >> 26; }

 private:
  bool fillAllLocked();
  GSM::Result resizeLocked();
  GSM::Result setFolderLocked(GSM::Folder* folder);
  GSM::Result selectLocked(GSM::Folder* folder);
  void findLocked(const WCHAR* text);
  void searchRoot(const StringBuffer& text, const StringBuffer& upper);
  void searchCategory(const StringBuffer& text, const StringBuffer& upper);
  // The first position of the view whose property is not below `key`.
  int lowerBound(int view, int propIndex, const WCHAR* key);

  std::recursive_mutex mutex_;
  StringBuffer searchText_;
  bool valid_ = true;
  bool ready_ = false;
  std::unique_ptr<DWORD[]> entries_;
  int total_ = 0;
  int count_ = 0;
  StringBuffer selectedName_;
  int current_ = -1;
};
