// The Ce* database calls over the handheld's store. A handle holds its sort
// order and the record it stands on; it reads the store's latest snapshot at
// every call, so it sees other processes' changes at once.
#include <cstring>

#include "Store.h"
#include "hdk/Handles.h"

namespace hdk::pim {
namespace {

// One open database. `current` is the record the handle stands on, 0 for none; `position` is only
// a shortcut to it and counts as long as `seekView` is still the store's latest snapshot.
class DatabaseHandle : public HandleObject {
 public:
  DatabaseHandle(std::shared_ptr<Store> store, CEOID database, CEPROPID sortProperty, DWORD flags, HWND window)
      : store(std::move(store)), database(database), sortProperty(sortProperty), flags(flags), window(window) {
    if (window != nullptr) this->store->watch(database, window);
  }
  bool close() override {
    if (window != nullptr) store->unwatch(database, window);
    // Clearing the window makes a second close do nothing, so the watch set up in the constructor
    // is given back once.
    window = nullptr;
    return true;
  }

  std::shared_ptr<Store> store;
  CEOID database;
  CEPROPID sortProperty;
  DWORD flags;
  HWND window;
  CEOID current = 0;
  DWORD position = 0;
  // The snapshot `position` counts in.
  std::shared_ptr<const View> seekView;
};

std::shared_ptr<DatabaseHandle> handleOf(HANDLE handle) {
  auto database = findHandleAs<DatabaseHandle>(handle);
  // The error is set here, so the callers only have to return their own failure value.
  if (!database) SetLastError(ERROR_INVALID_HANDLE);
  return database;
}

// The bytes a value takes after the CEPROPVAL array (texts with their zero;
// a block padded so that a text after it starts on a character boundary).
size_t valueBytes(const Property& property) {
  // The buffer is sized from these figures, so they must match what fillValue writes: a text of 3
  // characters takes 6 + 2 = 8 bytes, a block of 5 bytes takes 6, and an integer takes none
  // because it sits in the CEPROPVAL itself.
  switch (property.type()) {
    case CEVT_LPWSTR:
      return property.data.size() + sizeof(WCHAR);
    case CEVT_BLOB:
      return (property.data.size() + 1) & ~size_t{1};
    default:
      return 0;
  }
}

// Rounds up to a multiple of the alignment, which the mask can do because alignments are powers of
// two; with an alignment of 8, 20 becomes 24 and 24 stays.
size_t alignUp(size_t value) { return (value + alignof(CEPROPVAL) - 1) & ~(alignof(CEPROPVAL) - 1); }

// Moves `data` past what it writes, so calls in a row pack the texts and blocks one after another.
// The caller must have reserved the sum of their valueBytes.
void fillValue(const Property& property, CEPROPVAL& value, BYTE*& data) {
  value.propid = property.id;
  value.wFlags = 0;
  value.wLenData = 0;
  switch (property.type()) {
    case CEVT_LPWSTR:
      // The pointer leads into the same buffer as the array, so the text lasts only as long as
      // that buffer does.
      value.val.lpwstr = reinterpret_cast<LPWSTR>(data);
      std::memcpy(data, property.data.data(), property.data.size());
      std::memset(data + property.data.size(), 0, sizeof(WCHAR));
      data += property.data.size() + sizeof(WCHAR);
      break;
    case CEVT_BLOB:
      value.val.blob.dwCount = static_cast<DWORD>(property.data.size());
      value.val.blob.lpb = data;
      if (!property.data.empty()) std::memcpy(data, property.data.data(), property.data.size());
      data += valueBytes(property);
      break;
    case CEVT_I2:
      value.val.iVal = property.asInteger();
      break;
    default:
      value.val.ulVal = 0;
      break;
  }
}

}  // namespace
}  // namespace hdk::pim

using hdk::pim::DatabaseHandle;
using hdk::pim::Property;
using hdk::pim::Store;

HANDLE CeOpenDatabase(PCEOID oid, LPWSTR name, CEPROPID propid, DWORD flags, HWND notifyWindow) {
  auto store = Store::current();
  const hdk::pim::DatabaseInfo* info = nullptr;
  // A nonzero identifier wins over the name; a zero one is only a place to return the identifier
  // found by name.
  if (oid != nullptr && *oid != 0) {
    info = Store::findDatabase(*oid);
  } else if (name != nullptr) {
    info = Store::findDatabase(std::u16string_view(name));
  }
  if (!store || info == nullptr) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // Fetched before the handle is made, so that a sort property the store gives no view for fails
  // the open.
  auto view = store->view(info->oid, propid);
  if (!view) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  if (oid != nullptr) *oid = info->oid;
  // A new handle stands on the first record.
  auto handle = std::make_shared<DatabaseHandle>(store, info->oid, propid, flags, notifyWindow);
  // `position` is already 0, which fits the first record. In an empty database `current` stays 0
  // and the first read reports ERROR_NO_MORE_ITEMS.
  if (view->size() > 0) {
    handle->current = view->at(0).oid;
    handle->seekView = view;
  }
  return hdk::addHandle(handle);
}

CEOID CeSeekDatabase(HANDLE database, DWORD seekType, DWORD value, LPDWORD index) {
  auto handle = hdk::pim::handleOf(database);
  if (!handle) return 0;
  auto view = handle->store->view(handle->database, handle->sortProperty);
  int position = -1;
  if (view && seekType == CEDB_SEEK_BEGINNING) {
    // The value is an index from 0: with 3 records, 2 finds the last one and 3 finds nothing.
    if (value < static_cast<DWORD>(view->size())) position = static_cast<int>(value);
  } else if (view && seekType == CEDB_SEEK_CEOID) {
    position = view->positionOf(value);
  } else if (seekType != CEDB_SEEK_BEGINNING && seekType != CEDB_SEEK_CEOID) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (position < 0) {
    // A seek that finds nothing leaves the handle on no record, so a following read fails as well;
    // an unknown seek type, refused above, leaves the place as it was.
    handle->current = 0;
    SetLastError(ERROR_NO_MORE_ITEMS);
    return 0;
  }
  handle->current = view->at(position).oid;
  handle->position = static_cast<DWORD>(position);
  handle->seekView = view;
  if (index != nullptr) *index = handle->position;
  return handle->current;
}

CEOID CeReadRecordPropsEx(HANDLE database, DWORD flags, LPWORD propCount, CEPROPID* propIds, LPBYTE* buffer,
                          LPDWORD bufferSize, HANDLE) {
  auto handle = hdk::pim::handleOf(database);
  if (!handle) return 0;
  if (propCount == nullptr || buffer == nullptr || bufferSize == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto view = handle->store->view(handle->database, handle->sortProperty);
  int position = -1;
  if (view && handle->current != 0) {
    // The remembered index holds only in the snapshot it was taken from. In a newer one the record
    // is looked up by its identifier, as other records may have come or gone before it; a deleted
    // record yields a negative position. Because the handle keeps the old snapshot alive, a new
    // one cannot share its address and pass for it.
    position = view == handle->seekView ? static_cast<int>(handle->position) : view->positionOf(handle->current);
  }
  if (position < 0) {
    SetLastError(ERROR_NO_MORE_ITEMS);
    return 0;
  }
  const hdk::pim::Record& record = view->at(position);

  // Every property, or the ones asked for in that order.
  std::vector<const Property*> chosen;
  std::vector<CEPROPID> missing;
  if (propIds == nullptr || *propCount == 0) {
    for (const Property& property : record.properties) chosen.push_back(&property);
  } else {
    // A property the record lacks stays in the list as a null pointer, so the results line up with
    // the identifiers asked for.
    for (WORD i = 0; i < *propCount; ++i) chosen.push_back(hdk::pim::findProperty(record.properties, propIds[i]));
  }
  size_t needed = hdk::pim::alignUp(sizeof(CEPROPVAL) * chosen.size());
  for (const Property* property : chosen) {
    if (property != nullptr) needed += hdk::pim::valueBytes(*property);
  }
  if (*buffer == nullptr || *bufferSize < needed) {
    // Without leave to reallocate, the caller learns the size needed and can call again with a
    // larger buffer; the handle has not moved yet.
    if ((flags & CEDB_ALLOWREALLOC) == 0) {
      *bufferSize = static_cast<DWORD>(needed);
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    // Allocated before the old buffer is freed, so a failure leaves the caller's buffer intact.
    // The old contents are not copied, as everything is written anew. With CEDB_ALLOWREALLOC the
    // caller's buffer must come from LocalAlloc, and the caller frees the new one.
    auto* grown = static_cast<LPBYTE>(LocalAlloc(LPTR, needed));
    if (grown == nullptr) return 0;
    LocalFree(*buffer);
    *buffer = grown;
  }
  *bufferSize = static_cast<DWORD>(needed);
  auto* values = reinterpret_cast<CEPROPVAL*>(*buffer);
  BYTE* data = *buffer + hdk::pim::alignUp(sizeof(CEPROPVAL) * chosen.size());
  for (size_t i = 0; i < chosen.size(); ++i) {
    if (chosen[i] != nullptr) {
      hdk::pim::fillValue(*chosen[i], values[i], data);
    } else {
      // Null entries arise only from the list asked for, so `propIds` is not null here.
      values[i] = CEPROPVAL{propIds[i], 0, CEDB_PROPNOTFOUND, {}};
    }
  }
  *propCount = static_cast<WORD>(chosen.size());
  const CEOID oid = record.oid;
  if ((handle->flags & CEDB_AUTOINCREMENT) != 0) {
    const int next = position + 1;
    // After the last of 3 records `next` is 3 and `current` becomes 0; the next read tests
    // `current` first and so never uses that position.
    handle->current = next < view->size() ? view->at(next).oid : 0;
    handle->position = static_cast<DWORD>(next);
    handle->seekView = view;
  }
  return oid;
}

// Sorts the values into ones to set and ones to remove, then hands both to the store in a single
// write. An unsupported type returns before that write, so nothing of the call is stored. Record 0
// asks for a new record.
CEOID CeWriteRecordProps(HANDLE database, CEOID record, WORD propCount, CEPROPVAL* values) {
  auto handle = hdk::pim::handleOf(database);
  if (!handle) return 0;
  if (propCount > 0 && values == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  hdk::pim::PropertyList set;
  std::vector<CEPROPID> remove;
  for (WORD i = 0; i < propCount; ++i) {
    const CEPROPVAL& value = values[i];
    // Tested before the type, so a deletion needs no value and its type is not checked.
    if ((value.wFlags & CEDB_PROPDELETE) != 0) {
      remove.push_back(value.propid);
      continue;
    }
    switch (TypeFromPropID(value.propid)) {
      case CEVT_LPWSTR:
        set.push_back(Property::text(value.propid, value.val.lpwstr ? value.val.lpwstr : u""));
        break;
      case CEVT_BLOB:
        // A null pointer is stored as an empty block, whatever count came with it.
        set.push_back(Property::block(value.propid, value.val.blob.lpb, value.val.blob.lpb ? value.val.blob.dwCount : 0));
        break;
      case CEVT_I2:
        set.push_back(Property::integer(value.propid, value.val.iVal));
        break;
      default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
  }
  const CEOID written = handle->store->write(handle->database, record, set, remove);
  if (written == 0) SetLastError(record != 0 ? ERROR_INVALID_PARAMETER : ERROR_DISK_FULL);
  return written;
}

BOOL CeDeleteRecord(HANDLE database, CEOID record) {
  auto handle = hdk::pim::handleOf(database);
  if (!handle) return FALSE;
  if (!handle->store->remove(handle->database, record)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
