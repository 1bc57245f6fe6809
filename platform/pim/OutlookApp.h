// The contacts object model over the store: the application, its contacts
// folder, the folder's item collection and the contact items.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Store.h"
#include "win32/pimstore.h"

namespace hdk::pim {

// The contact record's property identifiers the model writes.
namespace ContactProperty {
// The low 16 bits of an identifier give the value's type: 0x001F a text, 0x0041 a block, 0x0002 a
// 16-bit integer. They must fit the Property factory used to write the value, because readers pick
// the union member by type.
constexpr CEPROPID kMobile = 0x3A1C001F;
constexpr CEPROPID kCar = 0x3A1E001F;
constexpr CEPROPID kBusiness = 0x3A08001F;
constexpr CEPROPID kBusiness2 = 0x4007001F;
constexpr CEPROPID kAssistant = 0x4004001F;
constexpr CEPROPID kHome = 0x3A09001F;
constexpr CEPROPID kHome2 = 0x3A2F001F;
constexpr CEPROPID kPager = 0x4009001F;
constexpr CEPROPID kRadio = 0x3A1D001F;
constexpr CEPROPID kBusinessFax = 0x3A24001F;
constexpr CEPROPID kHomeFax = 0x3A25001F;
constexpr CEPROPID kSurname = Store::kSurname;
constexpr CEPROPID kGivenName = Store::kGivenName;
constexpr CEPROPID kMiddleName = 0x4024001F;
constexpr CEPROPID kTitle = 0x4023001F;
constexpr CEPROPID kCompany = 0x3A16001F;
constexpr CEPROPID kFileAs = Store::kFileAs;
// A block of bits in which bit n stands for the category whose kIndex is n, so renumbering a
// category would change the meaning of contacts already stored.
constexpr CEPROPID kCategories = 0x00160041;
}  // namespace ContactProperty

namespace CategoryProperty {
constexpr CEPROPID kName = 0x4001001F;
constexpr CEPROPID kIndex = 0x40020002;
}  // namespace CategoryProperty

// Reference counting and the IUnknown part for the model's objects. They must be created with new,
// because the last Release deletes the object.
template <class Interface>
class RefCounted : public Interface {
 public:
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    // Only IUnknown is known here; a class that answers for its own interface has to override
    // this, as OutlookApp does.
    if (!(iid == IID_IUnknown)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    *object = static_cast<IUnknown*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    // The count is taken into a local because the member no longer exists after the delete.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // Virtual because Release deletes through this base, and the derived class's members must be
  // destroyed too.
  virtual ~RefCounted() = default;

 private:
  // Starts at 1 for the creator, so a new object can be handed to a caller without an AddRef.
  std::atomic<ULONG> references_{1};
};

// A contact and the edits waiting for its Save. Only the reference count is atomic, so threads
// that share an item must take turns calling it.
class ContactItem final : public RefCounted<IContact> {
 public:
  // `oid` 0: a new contact, written by its first Save.
  ContactItem(std::shared_ptr<Store> store, CEOID oid);

  HRESULT get_Oid(CEOID* oid) override;
  // The setters do not touch the store; a record that has gone shows up only when Save fails.
  HRESULT put_FirstName(LPCWSTR text) override { return put(ContactProperty::kGivenName, text); }
  HRESULT put_LastName(LPCWSTR text) override { return put(ContactProperty::kSurname, text); }
  HRESULT put_MiddleName(LPCWSTR text) override { return put(ContactProperty::kMiddleName, text); }
  HRESULT put_CompanyName(LPCWSTR text) override { return put(ContactProperty::kCompany, text); }
  HRESULT put_Title(LPCWSTR text) override { return put(ContactProperty::kTitle, text); }
  HRESULT put_Categories(LPCWSTR text) override;
  HRESULT put_MobileTelephoneNumber(LPCWSTR text) override { return put(ContactProperty::kMobile, text); }
  HRESULT put_CarTelephoneNumber(LPCWSTR text) override { return put(ContactProperty::kCar, text); }
  HRESULT put_BusinessTelephoneNumber(LPCWSTR text) override { return put(ContactProperty::kBusiness, text); }
  HRESULT put_Business2TelephoneNumber(LPCWSTR text) override { return put(ContactProperty::kBusiness2, text); }
  HRESULT put_AssistantTelephoneNumber(LPCWSTR text) override { return put(ContactProperty::kAssistant, text); }
  HRESULT put_HomeTelephoneNumber(LPCWSTR text) override { return put(ContactProperty::kHome, text); }
  HRESULT put_Home2TelephoneNumber(LPCWSTR text) override { return put(ContactProperty::kHome2, text); }
  HRESULT put_PagerNumber(LPCWSTR text) override { return put(ContactProperty::kPager, text); }
  HRESULT put_RadioTelephoneNumber(LPCWSTR text) override { return put(ContactProperty::kRadio, text); }
  HRESULT put_BusinessFaxNumber(LPCWSTR text) override { return put(ContactProperty::kBusinessFax, text); }
  HRESULT put_HomeFaxNumber(LPCWSTR text) override { return put(ContactProperty::kHomeFax, text); }
  HRESULT Save() override;
  HRESULT Delete() override;
  HRESULT Display() override;

 private:
  HRESULT put(CEPROPID id, LPCWSTR text);
  std::optional<PropertyList> stored() const;
  bool categoryBits(std::vector<uint8_t>& bits);

  // Fixed at creation and shared, so the item keeps its store alive and goes on using it even if
  // the process's current store changes.
  std::shared_ptr<Store> store_;
  CEOID oid_;
  // Holds one pending text for each property, and is emptied only by a successful Save.
  std::map<CEPROPID, std::u16string> changes_;
  // Unset leaves the stored categories alone, whereas an empty text removes them; that is why this
  // is optional and kept apart from `changes_`.
  std::optional<std::u16string> categories_;
};

class OutlookApp final : public RefCounted<IPOutlookApp> {
 public:
  HRESULT QueryInterface(const IID& iid, void** object) override;
  HRESULT Logon(HWND window) override;
  HRESULT Logoff() override;
  HRESULT GetDefaultFolder(int folderKind, IFolder** folder) override;
  HRESULT GetItemFromOid(CEOID oid, IContact** item) override;

 private:
  // Tested only when a folder or a stored item is asked for; objects handed out earlier go on
  // working after Logoff.
  bool loggedOn_ = false;
};

}  // namespace hdk::pim
