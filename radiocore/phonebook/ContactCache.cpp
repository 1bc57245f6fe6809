#include "ContactCache.h"

#include "DialableNumber.h"
#include "PhoneBookCodes.h"
#include "win32/modules.h"
#include "win32/strings.h"

namespace {

const WCHAR kContactsDatabase[] = u"Contacts Database";
constexpr CEPROPID kGivenNameOrder = 0x3A06001F;

}  // namespace

ContactCache& ContactCache::get() {
  static ContactCache cache;
  return cache;
}

ContactCache::ContactCache() { comInitialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)); }

ContactCache::~ContactCache() {
  close();
  if (shown_ != nullptr) shown_->Release();
  if (items_ != nullptr) items_->Release();
  if (folder_ != nullptr) folder_->Release();
  if (app_ != nullptr) {
    app_->Logoff();
    app_->Release();
  }
  if (comInitialised_) CoUninitialize();
}

bool ContactCache::startObjectModel(HWND notifyWindow) {
  if (!comInitialised_) return false;
  if (items_ != nullptr) return true;
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(u"PocketOutlook.Application", &clsid))) {
    // The object model registers itself when its library is asked to.
    HMODULE library = LoadLibraryW(u"pimstore.dll");
    bool found = false;
    if (library != nullptr) {
      using Register = HRESULT (*)();
      auto registerServer = reinterpret_cast<Register>(GetProcAddressW(library, u"DllRegisterServer"));
      found = registerServer != nullptr;
      if (found) registerServer();
      FreeLibrary(library);
    }
    if (!found || FAILED(CLSIDFromProgID(u"PocketOutlook.Application", &clsid))) return false;
  }
  if (app_ == nullptr &&
      FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp, reinterpret_cast<void**>(&app_)))) {
    app_ = nullptr;
    return false;
  }
  if (FAILED(app_->Logon(notifyWindow))) return false;
  if (folder_ == nullptr && FAILED(app_->GetDefaultFolder(olFolderContacts, &folder_))) {
    folder_ = nullptr;
    return false;
  }
  if (FAILED(folder_->get_Items(&items_))) {
    items_ = nullptr;
    return false;
  }
  return true;
}

bool ContactCache::open(HWND notifyWindow) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  const bool started = startObjectModel(notifyWindow);
  CEOID oid = 0;
  views_[0] = CeOpenDatabase(&oid, const_cast<LPWSTR>(kContactsDatabase), 0, 0, notifyWindow);
  databaseId_ = oid;
  CEOID sameOid = 0;
  views_[1] = CeOpenDatabase(&sameOid, const_cast<LPWSTR>(kContactsDatabase), kGivenNameOrder, 0, notifyWindow);
  return started && views_[0] != INVALID_HANDLE_VALUE && views_[1] != INVALID_HANDLE_VALUE;
}

void ContactCache::close() {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  for (HANDLE& view : views_) {
    if (view != INVALID_HANDLE_VALUE) CloseHandle(view);
    view = INVALID_HANDLE_VALUE;
  }
  databaseId_ = 0;
  freeProperties();
  forgetCursor();
}

int ContactCache::getItemCount() {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  int count = 0;
  if (items_ == nullptr || FAILED(items_->get_Count(&count))) return 0;
  return count;
}

void ContactCache::freeProperties() {
  LocalFree(properties_);
  properties_ = nullptr;
  propertiesSize_ = 0;
  propertyCount_ = 0;
}

void ContactCache::forgetCursor() {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  position_ = -1;
  current_ = static_cast<CEOID>(-1);
}

void ContactCache::readCurrent(HANDLE view) {
  freeProperties();
  WORD count = 0;
  if (CeReadRecordPropsEx(view, CEDB_ALLOWREALLOC, &count, nullptr, &properties_, &propertiesSize_, nullptr) != 0) {
    propertyCount_ = count;
  } else {
    freeProperties();
  }
}

bool ContactCache::seek(int position, int view) {
  if (view < 0 || view > 1 || views_[view] == INVALID_HANDLE_VALUE) return false;
  if (position_ == position && view_ == view && position >= 0) return true;
  freeProperties();
  DWORD index = 0;
  const CEOID oid =
      position < 0 ? 0 : CeSeekDatabase(views_[view], CEDB_SEEK_BEGINNING, static_cast<DWORD>(position), &index);
  if (oid == 0) {
    forgetCursor();
    return false;
  }
  position_ = position;
  view_ = view;
  current_ = oid;
  readCurrent(views_[view]);
  return true;
}

bool ContactCache::seekById(CEOID oid) {
  if (items_ == nullptr || views_[0] == INVALID_HANDLE_VALUE) return false;
  if (current_ == oid) return true;
  freeProperties();
  DWORD index = 0;
  if (CeSeekDatabase(views_[0], CEDB_SEEK_CEOID, oid, &index) == 0) {
    forgetCursor();
    return false;
  }
  current_ = oid;
  position_ = static_cast<int>(index);
  view_ = 0;
  readCurrent(views_[0]);
  return true;
}

bool ContactCache::getRecordId(int position, int view, CEOID& oid) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  if (!seek(position, view)) return false;
  oid = current_;
  return true;
}

bool ContactCache::hasRecord(CEOID oid) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  return seekById(oid);
}

const CEPROPVAL* ContactCache::findValue(int propIndex) const {
  if (propIndex < 0 || propIndex >= kProperties || properties_ == nullptr) return nullptr;
  const auto* values = reinterpret_cast<const CEPROPVAL*>(properties_);
  const CEPROPVAL* found = nullptr;
  for (WORD i = 0; i < propertyCount_; ++i) {
    if (values[i].propid == kPropertyIds[propIndex]) found = &values[i];
  }
  return found;
}

void ContactCache::copyText(int propIndex, StringBuffer& text) const {
  const CEPROPVAL* value = findValue(propIndex);
  if (value != nullptr && TypeFromPropID(value->propid) == CEVT_LPWSTR) {
    text.assign(value->val.lpwstr);
  } else {
    text.clear();
  }
}

void ContactCache::getText(int position, int view, int propIndex, StringBuffer& text) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  if (!seek(position, view)) {
    text.clear();
    return;
  }
  copyText(propIndex, text);
}

void ContactCache::getTextById(CEOID oid, int propIndex, StringBuffer& text) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  if (!seekById(oid)) {
    text.clear();
    return;
  }
  copyText(propIndex, text);
}

bool ContactCache::hasCategory(int position, int view, int folderId) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  if (!seek(position, view) || folderId < kFirstCategoryFolder) return false;
  const CEPROPVAL* value = findValue(cCategories);
  const int category = folderId - kFirstCategoryFolder;
  if (value == nullptr || value->val.blob.lpb == nullptr ||
      value->val.blob.dwCount < static_cast<DWORD>(category / 8 + 1)) {
    return false;
  }
  return (value->val.blob.lpb[category / 8] & (1u << (category % 8))) != 0;
}

GSM::PhoneNumber::Id ContactCache::findNumber(int position, int view, const WCHAR* key) {
  return findNumber(position, view, key, currentDialingPrefixes());
}

GSM::PhoneNumber::Id ContactCache::findNumber(int position, int view, const WCHAR* key,
                                              const DialingPrefixes& prefixes) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  if (key == nullptr || !seek(position, view) || properties_ == nullptr) return GSM::PhoneNumber::cNone;
  const auto* values = reinterpret_cast<const CEPROPVAL*>(properties_);
  for (WORD i = 0; i < propertyCount_; ++i) {
    for (int id = 0; id < GSM::PhoneNumber::kKinds; ++id) {
      if (values[i].propid != kPropertyIds[id]) continue;
      WCHAR normalised[kNumberKeySize];
      normaliseNumber(normalised, values[i].val.lpwstr, kNumberKeySize, true, prefixes);
      if (lstrcmpW(normalised, key) == 0) return static_cast<GSM::PhoneNumber::Id>(id);
    }
  }
  return GSM::PhoneNumber::cNone;
}

bool ContactCache::addContact(const WCHAR* lastName, const WCHAR* firstName, const WCHAR* number,
                              GSM::PhoneNumber::Id id, const WCHAR* categories) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  if (app_ == nullptr || items_ == nullptr) return false;
  StringBuffer noName;
  if ((lastName == nullptr || lastName[0] == 0) && (firstName == nullptr || firstName[0] == 0)) {
    if (!noName.loadString(PhoneBookCodes::kNoName)) noName.assign(u"<No Name>");
    lastName = noName.getText();
  }
  IContact* contact = nullptr;
  if (FAILED(items_->Add(&contact)) || contact == nullptr) return false;
  bool ok = SUCCEEDED(contact->put_LastName(lastName != nullptr ? lastName : u""));
  if (ok && firstName != nullptr && firstName[0] != 0) ok = SUCCEEDED(contact->put_FirstName(firstName));
  if (ok && categories != nullptr && categories[0] != 0) ok = SUCCEEDED(contact->put_Categories(categories));
  if (ok && number != nullptr) {
    using Setter = HRESULT (IContact::*)(LPCWSTR);
    static constexpr Setter kSetters[GSM::PhoneNumber::kKinds] = {
        &IContact::put_MobileTelephoneNumber,   &IContact::put_CarTelephoneNumber,
        &IContact::put_BusinessTelephoneNumber, &IContact::put_Business2TelephoneNumber,
        &IContact::put_AssistantTelephoneNumber, &IContact::put_HomeTelephoneNumber,
        &IContact::put_Home2TelephoneNumber,    &IContact::put_PagerNumber,
        &IContact::put_RadioTelephoneNumber,    &IContact::put_BusinessFaxNumber,
        &IContact::put_HomeFaxNumber};
    const int kind = id == GSM::PhoneNumber::cNone ? GSM::PhoneNumber::cMobile : id;
    ok = kind >= 0 && kind < GSM::PhoneNumber::kKinds && SUCCEEDED((contact->*kSetters[kind])(number));
  }
  // A contact that was not saved does not exist: that is a failure.
  if (ok) ok = SUCCEEDED(contact->Save());
  contact->Release();
  return ok;
}

bool ContactCache::showContact(int position, int view) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  if (!seek(position, view) || app_ == nullptr) return false;
  if (shown_ != nullptr) shown_->Release();
  shown_ = nullptr;
  if (FAILED(app_->GetItemFromOid(current_, &shown_))) {
    shown_ = nullptr;
    return false;
  }
  return SUCCEEDED(shown_->Display());
}
