// The Win32 entries of the device manager and the device-name side of CreateFileW.
#include <unistd.h>

#include "DeviceHandles.h"
#include "DeviceManager.h"
#include "hdk/Stream.h"
#include "win32/devices.h"
#include "win32/errors.h"

using hdk::devices::DeviceManager;

namespace {

DeviceManager* managerOrFail() {
  DeviceManager* manager = DeviceManager::local();
  // Drivers are registered inside the device-manager process only.
  if (!manager) SetLastError(ERROR_NOT_SUPPORTED);
  return manager;
}

}  // namespace

namespace hdk {

bool isDeviceName(const WCHAR* name) {
  if (!name) return false;
  for (int i = 0; i < 3; ++i) {
    WCHAR c = name[i];
    if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) return false;
  }
  return name[3] >= u'0' && name[3] <= u'9' && name[4] == u':' && name[5] == 0;
}

HANDLE openDevice(const WCHAR* name, DWORD access, DWORD shareMode) {
  if (!isDeviceName(name)) {
    SetLastError(ERROR_DEV_NOT_EXIST);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE handle = nullptr;
  if (DeviceManager* manager = DeviceManager::local()) {
    auto device = manager->open(name, access, shareMode, static_cast<DWORD>(::getpid()));
    if (device) handle = addHandle(std::make_shared<devices::LocalDeviceHandle>(device));
  } else {
    handle = devices::openRemoteDevice(name, access, shareMode);
  }
  return handle ? handle : INVALID_HANDLE_VALUE;
}

}  // namespace hdk

HANDLE RegisterDevice(LPCWSTR prefix, DWORD index, LPCWSTR dllName, DWORD_PTR context) {
  DeviceManager* manager = managerOrFail();
  if (!manager) return nullptr;
  if (!prefix || !dllName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return manager->registerDevice(prefix, index, dllName, context);
}

BOOL DeregisterDevice(HANDLE device) {
  DeviceManager* manager = managerOrFail();
  return manager ? manager->deregisterDevice(device) : FALSE;
}

HANDLE ActivateDeviceEx(LPCWSTR registryPath, LPCVOID, DWORD, LPVOID) {
  DeviceManager* manager = managerOrFail();
  if (!manager) return nullptr;
  if (!registryPath) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return manager->activateDevice(registryPath);
}

HANDLE ActivateDevice(LPCWSTR registryPath, DWORD_PTR) { return ActivateDeviceEx(registryPath, nullptr, 0, nullptr); }

BOOL DeactivateDevice(HANDLE device) {
  DeviceManager* manager = managerOrFail();
  return manager ? manager->deactivateDevice(device) : FALSE;
}

BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                     LPDWORD bytesReturned, LPVOID) {
  auto stream = hdk::findHandleAs<hdk::StreamObject>(device);
  if (!stream) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  DWORD returned = 0;
  BOOL ok = stream->ioControl(code, in, in ? inSize : 0, out, out ? outSize : 0, &returned);
  if (bytesReturned) *bytesReturned = returned;
  return ok;
}
