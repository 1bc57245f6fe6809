// The contacts object model ("PocketOutlook.Application"): an in-process
// object over the object store's "Contacts Database" and "\Categories
// Database". Saving a contact writes its record (and computes its file-as
// name), which notifies the database's openers.
#pragma once

#include "win32/database.h"
#include "win32/types.h"

// ---- Object creation -------------------------------------------------------
#define S_OK 0
#define S_FALSE 1
#define E_FAIL static_cast<HRESULT>(0x80004005u)
#define E_INVALIDARG static_cast<HRESULT>(0x80070057u)
#define E_POINTER static_cast<HRESULT>(0x80004003u)
#define E_OUTOFMEMORY static_cast<HRESULT>(0x8007000Eu)
#define E_NOINTERFACE static_cast<HRESULT>(0x80004002u)
#define CO_E_NOTINITIALIZED static_cast<HRESULT>(0x800401F0u)
#define CO_E_CLASSSTRING static_cast<HRESULT>(0x800401F3u)
#define REGDB_E_CLASSNOTREG static_cast<HRESULT>(0x80040154u)
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
using CLSID = GUID;
using IID = GUID;
inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i) {
    if (a.Data4[i] != b.Data4[i]) return false;
  }
  return true;
}

#define COINIT_MULTITHREADED 0x0u
#define CLSCTX_INPROC_SERVER 0x1u

// Per thread, counted: every successful call is matched by CoUninitialize.
HRESULT CoInitializeEx(void* reserved, DWORD flags);
void CoUninitialize();
// REGDB_E_CLASSNOTREG... CO_E_CLASSSTRING for a name no class answers to.
HRESULT CLSIDFromProgID(LPCWSTR progId, CLSID* clsid);
// CO_E_NOTINITIALIZED on a thread without CoInitializeEx.
HRESULT CoCreateInstance(const CLSID& clsid, void* outer, DWORD context, const IID& iid, void** object);

class IUnknown {
 public:
  virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

// ---- The contacts object model ----------------------------------------------
#define olFolderContacts 10

class IContact;

class IPOutlookItemCollection : public IUnknown {
 public:
  // The number of contacts.
  virtual HRESULT get_Count(int* count) = 0;
  // A new, unsaved contact.
  virtual HRESULT Add(IContact** contact) = 0;

 protected:
  ~IPOutlookItemCollection() = default;
};

class IFolder : public IUnknown {
 public:
  virtual HRESULT get_Items(IPOutlookItemCollection** items) = 0;

 protected:
  ~IFolder() = default;
};

class IContact : public IUnknown {
 public:
  virtual HRESULT get_Oid(CEOID* oid) = 0;
  virtual HRESULT put_FirstName(LPCWSTR text) = 0;
  virtual HRESULT put_LastName(LPCWSTR text) = 0;
  virtual HRESULT put_MiddleName(LPCWSTR text) = 0;
  virtual HRESULT put_CompanyName(LPCWSTR text) = 0;
  virtual HRESULT put_Title(LPCWSTR text) = 0;
  // Category names separated by commas; a name the categories database does
  // not hold is added to it.
  virtual HRESULT put_Categories(LPCWSTR text) = 0;
  virtual HRESULT put_MobileTelephoneNumber(LPCWSTR text) = 0;
  virtual HRESULT put_CarTelephoneNumber(LPCWSTR text) = 0;
  virtual HRESULT put_BusinessTelephoneNumber(LPCWSTR text) = 0;
  virtual HRESULT put_Business2TelephoneNumber(LPCWSTR text) = 0;
  virtual HRESULT put_AssistantTelephoneNumber(LPCWSTR text) = 0;
  virtual HRESULT put_HomeTelephoneNumber(LPCWSTR text) = 0;
  virtual HRESULT put_Home2TelephoneNumber(LPCWSTR text) = 0;
  virtual HRESULT put_PagerNumber(LPCWSTR text) = 0;
  virtual HRESULT put_RadioTelephoneNumber(LPCWSTR text) = 0;
  virtual HRESULT put_BusinessFaxNumber(LPCWSTR text) = 0;
  virtual HRESULT put_HomeFaxNumber(LPCWSTR text) = 0;
  // Writes the record: its file-as name is "Last, First", the one of them
  // present, else the company, else empty.
  virtual HRESULT Save() = 0;
  virtual HRESULT Delete() = 0;
  // Shows the contact's card (recorded in the handheld's log).
  virtual HRESULT Display() = 0;

 protected:
  ~IContact() = default;
};

class IPOutlookApp : public IUnknown {
 public:
  virtual HRESULT Logon(HWND window) = 0;
  virtual HRESULT Logoff() = 0;
  virtual HRESULT GetDefaultFolder(int folderKind, IFolder** folder) = 0;
  // E_INVALIDARG when no contact has that identifier.
  virtual HRESULT GetItemFromOid(CEOID oid, IContact** item) = 0;

 protected:
  ~IPOutlookApp() = default;
};

extern const IID IID_IUnknown;
extern const IID IID_IPOutlookApp;
