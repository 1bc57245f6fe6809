// The phone book's channel to the handheld's Outlook contacts: two open views
// of "Contacts Database" (0 in file-as order, 1 in given-name order) read one
// record at a time, and the contacts object model to create contacts and show
// a contact's card. Every read of a contact's property, category test and
// number comparison goes through it; one lock serialises them.
#pragma once

#include <mutex>

#include "Contact.h"
#include "DialingPrefixes.h"
#include "StringBuffer.h"
#include "win32/database.h"
#include "win32/pimstore.h"

class ContactCache {
 public:
  // The property indexes: 0 to 10 the numbers of the kinds of the same value.
  enum Property : int {
    cSurname = 11,
    cGivenName = 12,
    cMiddleName = 13,
    cTitle = 14,
    cCompany = 15,
    cFileAs = 16,
    cCategories = 17,
  };
  static constexpr int kProperties = 18;
  static constexpr CEPROPID kPropertyIds[kProperties] = {
      0x3A1C001F, 0x3A1E001F, 0x3A08001F, 0x4007001F, 0x4004001F, 0x3A09001F, 0x3A2F001F, 0x4009001F, 0x3A1D001F,
      0x3A24001F, 0x3A25001F, 0x3A11001F, 0x3A06001F, 0x4024001F, 0x4023001F, 0x3A16001F, 0x4013001F, 0x00160041};
  static constexpr int kFirstCategoryFolder = 1000;

  static ContactCache& get();

  ContactCache();
  ContactCache(const ContactCache&) = delete;
  ContactCache& operator=(const ContactCache&) = delete;
  ~ContactCache();

  // Holds the cache's lock across several reads, so that they all see one
  // record.
  std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock<std::recursive_mutex>(mutex_); }

  // False when the object model did not start or a view cannot be opened.
  bool open(HWND notifyWindow);
  void close();
  CEOID getDatabaseId() const { return databaseId_; }

  int getItemCount();
  bool getRecordId(int position, int view, CEOID& oid);
  // Whether the record is still in the database.
  bool hasRecord(CEOID oid);
  void getText(int position, int view, int propIndex, StringBuffer& text);
  void getTextById(CEOID oid, int propIndex, StringBuffer& text);
  bool hasCategory(int position, int view, int folderId);
  // The kind of the record's first number whose international form equals
  // `key`; 12 when none.
  GSM::PhoneNumber::Id findNumber(int position, int view, const WCHAR* key);
  // The same with prefixes read once for a walk over many records.
  GSM::PhoneNumber::Id findNumber(int position, int view, const WCHAR* key, const DialingPrefixes& prefixes);
  bool addContact(const WCHAR* lastName, const WCHAR* firstName, const WCHAR* number, GSM::PhoneNumber::Id id,
                  const WCHAR* categories);
  bool showContact(int position, int view);
  void forgetCursor();

 private:
  bool startObjectModel(HWND notifyWindow);
  bool seek(int position, int view);
  bool seekById(CEOID oid);
  void readCurrent(HANDLE view);
  void freeProperties();
  // The last value of the property in the current record, or null.
  const CEPROPVAL* findValue(int propIndex) const;
  void copyText(int propIndex, StringBuffer& text) const;

  std::recursive_mutex mutex_;
  IPOutlookApp* app_ = nullptr;
  IFolder* folder_ = nullptr;
  IPOutlookItemCollection* items_ = nullptr;
  IContact* shown_ = nullptr;
  bool comInitialised_ = false;
  CEOID databaseId_ = 0;
  HANDLE views_[2] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};
  int position_ = -1;
  int view_ = -1;
  CEOID current_ = static_cast<CEOID>(-1);
  LPBYTE properties_ = nullptr;
  DWORD propertiesSize_ = 0;
  WORD propertyCount_ = 0;
};
