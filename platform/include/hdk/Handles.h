// The process's handle table. Other platform pieces (files, devices, ...) put
// their own objects behind a HANDLE here so that CloseHandle and the handle
// checks of every call work the same way for all of them.
#pragma once

#include <memory>

#include "win32/types.h"

namespace hdk {

class HandleObject {
 public:
  virtual ~HandleObject() = default;
  // Runs when CloseHandle removes the handle; the object itself lives on while
  // other holders keep a shared_ptr. Returning false makes CloseHandle fail
  // (the handle is removed all the same).
  virtual bool close() { return true; }
};

// Adds an object and returns its new handle (never NULL or INVALID_HANDLE_VALUE).
HANDLE addHandle(std::shared_ptr<HandleObject> object);

// The object behind a handle, or null for a closed/unknown handle.
std::shared_ptr<HandleObject> findHandle(HANDLE handle);

template <class T>
std::shared_ptr<T> findHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(findHandle(handle));
}

}  // namespace hdk
