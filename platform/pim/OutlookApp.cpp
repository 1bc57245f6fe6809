/*
 * Implements the chain a program walks: log on to the application, take the folder, its collection
 * and a new contact from it, or fetch a stored contact by identifier. Setting a contact's fields
 * only gathers changes in memory; Save lays them over the stored record, derives the name to file
 * it under and writes the result. Folders, collections and contacts are handed out with one
 * reference, which the caller must release.
 */
#include "OutlookApp.h"

#include "ContactCard.h"
#include "hdk/DeviceLog.h"
#include "win32/strings.h"

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IPOutlookApp = {0x05058F23, 0x20BE, 0x11D2, {0x8F, 0x18, 0x00, 0x00, 0xF8, 0x7A, 0x43, 0x35}};

namespace hdk::pim {
namespace {

// The objects reach the store of the handheld the process belongs to at each
// call (a test moves the process to a fresh handheld).
class ItemCollection final : public RefCounted<IPOutlookItemCollection> {
 public:
  HRESULT get_Count(int* count) override {
    if (count == nullptr) return E_POINTER;
    auto store = Store::current();
    auto view = store ? store->view(Store::kContactsDatabase, 0) : nullptr;
    if (!view) return E_FAIL;
    *count = view->size();
    return S_OK;
  }
  // Leaves the store untouched, so get_Count does not grow until the new item is saved.
  HRESULT Add(IContact** contact) override {
    if (contact == nullptr) return E_POINTER;
    auto store = Store::current();
    if (!store) return E_FAIL;
    *contact = new ContactItem(store, 0);
    return S_OK;
  }
};

class ContactsFolder final : public RefCounted<IFolder> {
 public:
  HRESULT get_Items(IPOutlookItemCollection** items) override {
    if (items == nullptr) return E_POINTER;
    *items = new ItemCollection();
    return S_OK;
  }
};

// A missing property reads as empty text, which lets Save and Display treat the two alike.
std::u16string valueOf(const PropertyList& properties, CEPROPID id) {
  const Property* property = findProperty(properties, id);
  return property != nullptr ? property->asText() : std::u16string();
}

std::u16string trimmed(std::u16string_view text) {
  size_t first = 0, last = text.size();
  while (first < last && (text[first] == u' ' || text[first] == u'\t')) ++first;
  while (last > first && (text[last - 1] == u' ' || text[last - 1] == u'\t')) --last;
  return std::u16string(text.substr(first, last - first));
}

}  // namespace

ContactItem::ContactItem(std::shared_ptr<Store> store, CEOID oid) : store_(std::move(store)), oid_(oid) {}

HRESULT ContactItem::get_Oid(CEOID* oid) {
  if (oid == nullptr) return E_POINTER;
  *oid = oid_;
  return S_OK;
}

HRESULT ContactItem::put(CEPROPID id, LPCWSTR text) {
  // A later value for the same property replaces the earlier one. Null counts as empty text, and
  // Save turns that into removing the property.
  changes_[id] = text != nullptr ? std::u16string(text) : std::u16string();
  return S_OK;
}

HRESULT ContactItem::put_Categories(LPCWSTR text) {
  categories_ = text != nullptr ? std::u16string(text) : std::u16string();
  return S_OK;
}

// An empty list stands for a new contact, while no list at all means that the record has gone or
// the view could not be had. Save and Display fail in the second case.
std::optional<PropertyList> ContactItem::stored() const {
  if (oid_ == 0) return PropertyList{};
  auto view = store_->view(Store::kContactsDatabase, 0);
  const int position = view ? view->positionOf(oid_) : -1;
  if (position < 0) return std::nullopt;
  return view->at(position).properties;
}

// The bits of the named categories; a name the categories database lacks is
// added there with the next free index.
bool ContactItem::categoryBits(std::vector<uint8_t>& bits) {
  bits.clear();
  // Requires that categories have been set, as the optional is read without a test.
  std::u16string_view rest = *categories_;
  while (!rest.empty()) {
    const size_t comma = rest.find(u',');
    const std::u16string name = trimmed(rest.substr(0, comma));
    rest = comma == std::u16string_view::npos ? std::u16string_view() : rest.substr(comma + 1);
    // Skips the gaps in a list such as "Business, ,Personal".
    if (name.empty()) continue;
    // Fetched again for each name, so that a category added for an earlier name is found when it
    // is repeated and counts towards the next index.
    auto view = store_->view(Store::kCategoriesDatabase, 0);
    if (!view) return false;
    int index = -1, next = 0;
    for (int i = 0; i < view->size(); ++i) {
      const PropertyList& properties = view->at(i).properties;
      const Property* number = findProperty(properties, CategoryProperty::kIndex);
      if (number == nullptr) continue;
      // One above the highest index in use, so gaps are not filled: with 0 and 3 taken, the next
      // is 4.
      if (number->asInteger() >= next) next = number->asInteger() + 1;
      if (_wcsicmp(valueOf(properties, CategoryProperty::kName).c_str(), name.c_str()) == 0) index = number->asInteger();
    }
    if (index < 0) {
      index = next;
      const PropertyList category{Property::text(CategoryProperty::kName, name),
                                  Property::integer(CategoryProperty::kIndex, static_cast<int16_t>(index))};
      // Written at once, ahead of the contact, so the new category stays even if saving the
      // contact fails.
      if (store_->write(Store::kCategoriesDatabase, 0, category, {}) == 0) return false;
    }
    const auto byte = static_cast<size_t>(index / 8);
    if (bits.size() <= byte) bits.resize(byte + 1, 0);
    // Index 10 gives byte 1 and bit 2: the block grows to two bytes and the second gets 0x04.
    bits[byte] = static_cast<uint8_t>(bits[byte] | (1u << (index % 8)));
  }
  return true;
}

HRESULT ContactItem::Save() {
  auto properties = stored();
  if (!properties) return E_FAIL;
  PropertyList set;
  std::vector<CEPROPID> remove;
  for (const auto& [id, text] : changes_) {
    // The local copy joins stored and changed values for the naming below: when only the surname
    // was changed, the stored given name still takes part.
    putProperty(*properties, Property::text(id, text));
    if (text.empty()) {
      remove.push_back(id);
    } else {
      set.push_back(Property::text(id, text));
    }
  }
  if (categories_) {
    std::vector<uint8_t> bits;
    if (!categoryBits(bits)) return E_FAIL;
    // Text that names no category, such as an empty one or only commas, clears the contact's
    // categories.
    if (bits.empty()) {
      remove.push_back(ContactProperty::kCategories);
    } else {
      set.push_back(Property::block(ContactProperty::kCategories, bits.data(), bits.size()));
    }
  }
  const std::u16string last = valueOf(*properties, ContactProperty::kSurname);
  const std::u16string first = valueOf(*properties, ContactProperty::kGivenName);
  std::u16string fileAs;
  // "Smith" and "Ann" give "Smith, Ann". With one of them missing the other stands alone, and with
  // both missing the company is used.
  if (!last.empty() && !first.empty()) {
    fileAs = last + u", " + first;
  } else if (!last.empty() || !first.empty()) {
    // One of the two is empty here, so joining them yields the other.
    fileAs = last + first;
  } else {
    fileAs = valueOf(*properties, ContactProperty::kCompany);
  }
  if (fileAs.empty()) {
    remove.push_back(ContactProperty::kFileAs);
  } else {
    set.push_back(Property::text(ContactProperty::kFileAs, fileAs));
  }
  const CEOID written = store_->write(Store::kContactsDatabase, oid_, set, remove);
  // The pending changes are kept on failure, so Save can be tried again.
  if (written == 0) return E_FAIL;
  // Keeps the identifier a new contact was given, so the next Save updates that record instead of
  // adding another.
  oid_ = written;
  changes_.clear();
  categories_.reset();
  return S_OK;
}

HRESULT ContactItem::Delete() {
  if (oid_ == 0) return E_FAIL;
  if (!store_->remove(Store::kContactsDatabase, oid_)) return E_FAIL;
  // The item counts as new again: a later Save adds a record made only of the changes set since
  // the last successful Save.
  oid_ = 0;
  return S_OK;
}

HRESULT ContactItem::Display() {
  auto properties = stored();
  // stored() succeeds with an empty list for an unsaved contact, so the identifier needs its own
  // test.
  if (oid_ == 0 || !properties) return E_FAIL;
  // Read from the stored record, so changes not yet saved do not show on the card.
  const std::u16string fileAs = valueOf(*properties, ContactProperty::kFileAs);
  // The card's lines: the name, then whatever of the rest the contact has.
  static constexpr std::pair<const char16_t*, CEPROPID> kFields[] = {
      {u"Company:", ContactProperty::kCompany},     {u"Mobile:", ContactProperty::kMobile},
      {u"Work:", ContactProperty::kBusiness},       {u"Work 2:", ContactProperty::kBusiness2},
      {u"Home:", ContactProperty::kHome},           {u"Home 2:", ContactProperty::kHome2},
      {u"Car:", ContactProperty::kCar},             {u"Assistant:", ContactProperty::kAssistant},
      {u"Pager:", ContactProperty::kPager},         {u"Radio:", ContactProperty::kRadio},
      {u"Work fax:", ContactProperty::kBusinessFax}, {u"Home fax:", ContactProperty::kHomeFax}};
  std::vector<std::pair<std::u16string, std::u16string>> lines{{u"Name:", fileAs}};
  for (const auto& [label, id] : kFields) {
    std::u16string value = valueOf(*properties, id);
    if (!value.empty()) lines.emplace_back(label, std::move(value));
  }
  if (!showContactCard(u"Contacts", lines)) return E_FAIL;
  appendDeviceLog("contact card", fileAs);
  return S_OK;
}

HRESULT OutlookApp::QueryInterface(const IID& iid, void** object) {
  if (object != nullptr && iid == IID_IPOutlookApp) {
    AddRef();
    *object = static_cast<IPOutlookApp*>(this);
    return S_OK;
  }
  // The base answers IUnknown, refuses other interfaces and reports a null `object`.
  return RefCounted<IPOutlookApp>::QueryInterface(iid, object);
}

HRESULT OutlookApp::Logon(HWND) {
  // Logging on means only that the process has a store; the window is not used.
  loggedOn_ = Store::current() != nullptr;
  return loggedOn_ ? S_OK : E_FAIL;
}

HRESULT OutlookApp::Logoff() {
  loggedOn_ = false;
  return S_OK;
}

HRESULT OutlookApp::GetDefaultFolder(int folderKind, IFolder** folder) {
  if (folder == nullptr) return E_POINTER;
  *folder = nullptr;
  if (!loggedOn_) return E_FAIL;
  if (folderKind != olFolderContacts) return E_INVALIDARG;
  *folder = new ContactsFolder();
  return S_OK;
}

HRESULT OutlookApp::GetItemFromOid(CEOID oid, IContact** item) {
  if (item == nullptr) return E_POINTER;
  *item = nullptr;
  auto store = Store::current();
  if (!loggedOn_ || !store) return E_FAIL;
  auto view = store->view(Store::kContactsDatabase, 0);
  // Checked so that no item is made for an unknown record. If the record is deleted later,
  // stored() notices at the next Save or Display.
  if (!view || view->positionOf(oid) < 0) return E_INVALIDARG;
  *item = new ContactItem(store, oid);
  return S_OK;
}

}  // namespace hdk::pim
