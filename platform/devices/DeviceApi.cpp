// The Win32 entries of the device manager and the device-name side of CreateFileW.
#include <unistd.h>

#include "DeviceHandles.h"
#include "DeviceManager.h"
#include "hdk/DeviceOpen.h"
#include "hdk/StreamObject.h"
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

namespace hdk::devices {

bool LocalDeviceHandle::seek(LONG distance, DWORD method, DWORD& position) {
  position = device_->seek(distance, method);
  if (position == static_cast<DWORD>(-1)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
  }
  return true;
}

HANDLE openDevice(const std::u16string& name, DWORD access, DWORD shareMode) {
  HANDLE handle = nullptr;
  if (DeviceManager* manager = DeviceManager::local()) {
    auto device = manager->open(name, access, shareMode, static_cast<DWORD>(::getpid()));
    if (device) handle = addHandle(std::make_shared<LocalDeviceHandle>(device));
  } else {
    handle = openRemoteDevice(name, access, shareMode);
  }
  return handle ? handle : INVALID_HANDLE_VALUE;
}

namespace {
// Device names in CreateFileW come here in every process that links the device
// manager's client.
const bool openerInstalled = [] {
  hdk::setDeviceOpener(openDevice);
  hdk::files::setRemoteVolumeProvider(remoteVolume);
  return true;
}();
}  // namespace

}  // namespace hdk::devices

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
  if (DeviceManager* manager = DeviceManager::local()) return manager->deactivateDevice(device);
  return hdk::devices::deactivateRemoteDevice(device) ? TRUE : FALSE;
}

BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                     LPDWORD bytesReturned, LPVOID) {
  auto stream = hdk::findHandleAs<hdk::StreamObject>(device);
  if (!stream) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  DWORD returned = 0;
  bool ok = stream->ioControl(code, in, in ? inSize : 0, out, out ? outSize : 0, returned);
  if (bytesReturned) *bytesReturned = returned;
  return ok ? TRUE : FALSE;
}
