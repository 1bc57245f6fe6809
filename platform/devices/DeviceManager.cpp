#include "DeviceManager.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

#include "CallerProcess.h"
#include "hdk/Text.h"
#include "win32/diskio.h"
#include "win32/kernel.h"
#include "win32/errors.h"
#include "win32/registry.h"
#include "win32/strings.h"
#include "win32/user.h"

namespace hdk::devices {
namespace {

std::mutex hostGuard;
DeviceManager* hostedManager = nullptr;

std::u16string deviceName(const std::u16string& prefix, DWORD index) {
  std::u16string name = hdk::upperCase(prefix);
  name += static_cast<char16_t>(u'0' + index % 10);
  name += u':';
  return name;
}

template <class Entry>
Entry entry(HMODULE module, const std::u16string& prefix, const char16_t* operation) {
  std::u16string symbol = prefix + u"_" + operation;
  return reinterpret_cast<Entry>(GetProcAddressW(module, symbol.c_str()));
}

std::u16string readString(HKEY key, const WCHAR* value) {
  WCHAR buffer[MAX_PATH] = {};
  DWORD size = sizeof(buffer) - sizeof(WCHAR), type = 0;
  if (RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return {};
  return std::u16string(buffer);
}

std::optional<DWORD> readDword(HKEY key, const WCHAR* value) {
  DWORD data = 0, size = sizeof(data), type = 0;
  if (RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof(data))
    return std::nullopt;
  return data;
}

void setString(HKEY key, const WCHAR* value, const std::u16string& text) {
  RegSetValueExW(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
}

}  // namespace

DeviceManager* DeviceManager::local() {
  std::lock_guard lock(hostGuard);
  return hostedManager;
}

DeviceManager& DeviceManager::host() {
  std::lock_guard lock(hostGuard);
  if (!hostedManager) hostedManager = new DeviceManager();
  return *hostedManager;
}

void DeviceManager::shutdownHost() {
  DeviceManager* manager;
  {
    std::lock_guard lock(hostGuard);
    manager = hostedManager;
    hostedManager = nullptr;
  }
  delete manager;
}

DeviceManager::~DeviceManager() {
  // Newest first, as drivers registered inside another's Init depend on it.
  std::vector<HANDLE> handles;
  {
    std::lock_guard lock(mutex_);
    // Nobody is told of a shutdown: the listeners may belong to what is ending.
    portListener_ = nullptr;
    powerListener_ = nullptr;
    for (auto it = drivers_.rbegin(); it != drivers_.rend(); ++it)
      for (auto& [handle, driver] : byHandle_)
        if (driver == *it) handles.push_back(handle);
  }
  for (HANDLE h : handles) deregisterDevice(h);
}

HANDLE DeviceManager::registerDevice(const std::u16string& prefix, DWORD index, const std::u16string& dllName,
                                     DWORD_PTR context, const std::u16string& activeKey,
                                     std::optional<DWORD> postInit) {
  if (prefix.size() != 3 || index > 9 || dllName.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto driver = std::make_shared<StreamDriver>();
  driver->name = deviceName(prefix, index);
  driver->activeKey = activeKey;
  if (find(driver->name)) {
    SetLastError(ERROR_DEVICE_IN_USE);
    return nullptr;
  }
  driver->module = LoadDriver(dllName.c_str());
  if (!driver->module) return nullptr;  // the loader's error stands
  std::u16string upper = hdk::upperCase(prefix);
  driver->init = entry<PFN_DEVICE_INIT>(driver->module, upper, u"Init");
  driver->deinit = entry<PFN_DEVICE_DEINIT>(driver->module, upper, u"Deinit");
  driver->open = entry<PFN_DEVICE_OPEN>(driver->module, upper, u"Open");
  driver->close = entry<PFN_DEVICE_CLOSE>(driver->module, upper, u"Close");
  driver->read = entry<PFN_DEVICE_READ>(driver->module, upper, u"Read");
  driver->write = entry<PFN_DEVICE_WRITE>(driver->module, upper, u"Write");
  driver->seek = entry<PFN_DEVICE_SEEK>(driver->module, upper, u"Seek");
  driver->ioControl = entry<PFN_DEVICE_IOCONTROL>(driver->module, upper, u"IOControl");
  driver->powerUp = entry<PFN_DEVICE_POWER>(driver->module, upper, u"PowerUp");
  driver->powerDown = entry<PFN_DEVICE_POWER>(driver->module, upper, u"PowerDown");
  if (!driver->init || !driver->open) {
    FreeLibrary(driver->module);
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  // The name is reserved before Init runs, so that a driver whose Init opens its
  // own device (or registers siblings) finds it.
  HANDLE handle = nullptr;
  {
    std::lock_guard lock(mutex_);
    // Checked again under the lock: two threads may register one name at once.
    bool taken = std::any_of(drivers_.begin(), drivers_.end(),
                             [&](const auto& d) { return hdk::equalsNoCase(d->name, driver->name); });
    if (!taken) {
      driver->initThread = std::this_thread::get_id();
      handle = reinterpret_cast<HANDLE>(nextHandle_++);
      driver->registered = true;
      drivers_.push_back(driver);
      byHandle_[handle] = driver;
    }
  }
  if (!handle) {
    FreeLibrary(driver->module);
    SetLastError(ERROR_DEVICE_IN_USE);
    return nullptr;
  }
  // The handle goes into the active entry only now that it is this device's:
  // two activations at once (the slot's worker and the built-in drivers)
  // would otherwise both write the next free number.
  if (!activeKey.empty()) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, activeKey.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
      const DWORD handleId = static_cast<DWORD>(reinterpret_cast<uintptr_t>(handle));
      RegSetValueExW(key, u"Hnd", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&handleId), sizeof handleId);
      RegCloseKey(key);
    }
  }
  SetLastError(ERROR_SUCCESS);
  driver->deviceContext = driver->init(context);
  if (!driver->deviceContext) {
    DWORD error = GetLastError();
    {
      std::lock_guard lock(mutex_);
      driver->registered = false;
      drivers_.erase(std::remove(drivers_.begin(), drivers_.end(), driver), drivers_.end());
      byHandle_.erase(handle);
    }
    FreeLibrary(driver->module);
    SetLastError(error ? error : ERROR_GEN_FAILURE);
    return nullptr;
  }
  if (postInit) {
    if (auto device = open(driver->name, 0, 0, GetCurrentProcessId())) {
      POST_INIT_BUF post{handle, nullptr};
      DWORD returned = 0;
      device->ioControl(*postInit, &post, sizeof post, nullptr, 0, &returned);
      device->close();
    }
  }
  SetLastError(ERROR_SUCCESS);
  announce(true, driver->name);
  return handle;
}

BOOL DeviceManager::deregisterDevice(HANDLE device) {
  std::shared_ptr<StreamDriver> driver;
  {
    std::lock_guard lock(mutex_);
    auto it = byHandle_.find(device);
    if (it == byHandle_.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    driver = it->second;
  }
  // A file system mounted on the device goes before the device does.
  unmountFileSystem(device);
  {
    std::lock_guard lock(mutex_);
    auto it = byHandle_.find(device);
    if (it == byHandle_.end() || it->second != driver) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    byHandle_.erase(it);
    drivers_.erase(std::remove(drivers_.begin(), drivers_.end(), driver), drivers_.end());
  }
  // From here on the name resolves no more and the device's handles fail
  // without reaching the driver; a close already inside finishes first.
  {
    std::unique_lock closing(driver->closing);
    driver->registered = false;
  }
  if (driver->deinit) driver->deinit(driver->deviceContext);
  if (!driver->activeKey.empty()) RegDeleteKeyW(HKEY_LOCAL_MACHINE, driver->activeKey.c_str());
  announce(false, driver->name);
  // The library stays loaded: open handles in other threads may still be inside
  // its code; it is released with the process.
  return TRUE;
}

void DeviceManager::clearActiveKeys() {
  // The entries live only as long as their drivers; a device manager that was
  // killed (a reset) left entries whose handles and names belong to nobody,
  // and whose handle numbers the new boot hands out again.
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Drivers\\Active");
}

std::u16string DeviceManager::createActiveKey(const std::u16string& registryPath, const std::u16string& name,
                                              const std::u16string& pnpId) {
  for (DWORD n = 1; n < 1000; ++n) {
    WCHAR path[64];
    wsprintfW(path, u"Drivers\\Active\\%02d", n);
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition) !=
        ERROR_SUCCESS)
      return {};
    if (disposition != REG_CREATED_NEW_KEY) {
      RegCloseKey(key);
      continue;
    }
    setString(key, u"Key", registryPath);
    if (!name.empty()) setString(key, u"Name", name);
    if (!pnpId.empty()) setString(key, u"PnpId", pnpId);
    RegCloseKey(key);
    return path;
  }
  return {};
}

HANDLE DeviceManager::activateDevice(const std::u16string& registryPath, const std::u16string& pnpId,
                                     bool driverKeyContext) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, registryPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  std::u16string prefix = readString(key, u"Prefix");
  std::u16string dll = readString(key, u"Dll");
  DWORD index = readDword(key, u"Index").value_or(1);
  // A control code the driver is sent once it runs, with the device's handle
  // (a disk driver has its file system mounted then).
  std::optional<DWORD> postInit = readDword(key, u"Ioctl");
  RegCloseKey(key);
  if (dll.empty()) {
    SetLastError(ERROR_BADKEY);
    return nullptr;
  }
  std::u16string name = prefix.size() == 3 && index <= 9 ? deviceName(prefix, index) : std::u16string();
  std::u16string activeKey = createActiveKey(registryPath, name, pnpId);
  if (activeKey.empty()) {
    SetLastError(ERROR_CANTWRITE);
    return nullptr;
  }
  // Init gets the active key's path, from which the driver finds its own key.
  const std::u16string& context = driverKeyContext ? registryPath : activeKey;
  HANDLE handle =
      registerDevice(prefix, index, dll, reinterpret_cast<DWORD_PTR>(context.c_str()), activeKey, postInit);
  if (!handle) {
    DWORD error = GetLastError();
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, activeKey.c_str());
    SetLastError(error);
  }
  return handle;
}

BOOL DeviceManager::deactivateDevice(HANDLE device) { return deregisterDevice(device); }

std::vector<DeviceManager::LoadFailure> DeviceManager::loadBuiltInDrivers() {
  std::vector<LoadFailure> failures;
  HKEY builtIn = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn", 0, KEY_READ, &builtIn) != ERROR_SUCCESS) return failures;
  std::vector<std::pair<DWORD, std::u16string>> keys;
  for (DWORD i = 0;; ++i) {
    WCHAR name[256];
    DWORD length = 256;
    if (RegEnumKeyExW(builtIn, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY sub = nullptr;
    DWORD order = 0xFFFFFFFFu;
    if (RegOpenKeyExW(builtIn, name, 0, KEY_READ, &sub) == ERROR_SUCCESS) {
      order = readDword(sub, u"Order").value_or(order);
      RegCloseKey(sub);
    }
    keys.emplace_back(order, std::u16string(u"Drivers\\BuiltIn\\") + name);
  }
  RegCloseKey(builtIn);
  std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& [order, path] : keys) {
    SetLastError(ERROR_SUCCESS);
    if (!activateDevice(path)) failures.push_back({path, GetLastError()});
  }
  return failures;
}

std::shared_ptr<StreamDriver> DeviceManager::find(const std::u16string& name) {
  std::lock_guard lock(mutex_);
  for (auto& d : drivers_)
    if (hdk::equalsNoCase(d->name, name)) return d;
  return nullptr;
}

std::shared_ptr<OpenDevice> DeviceManager::open(const std::u16string& name, DWORD access, DWORD shareMode,
                                                DWORD processId) {
  auto driver = find(name);
  // A device whose Init still runs in another thread is not there yet.
  if (!driver || (!driver->deviceContext && driver->initThread != std::this_thread::get_id())) {
    SetLastError(ERROR_DEV_NOT_EXIST);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  DWORD_PTR context = driver->open(driver->deviceContext, access, shareMode);
  if (!context) {
    if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_OPEN_FAILED);
    return nullptr;
  }
  return std::make_shared<OpenDevice>(driver, context, processId);
}

void DeviceManager::suspend() {
  std::vector<std::shared_ptr<StreamDriver>> drivers;
  {
    std::lock_guard lock(mutex_);
    drivers = drivers_;
  }
  for (auto it = drivers.rbegin(); it != drivers.rend(); ++it)
    if ((*it)->powerDown) (*it)->powerDown((*it)->deviceContext);
  PowerListener listener;
  {
    std::lock_guard lock(mutex_);
    listener = powerListener_;
  }
  if (listener) listener(true, WakeReason::Other);
}

void DeviceManager::resume(WakeReason reason) {
  PowerListener listener;
  std::vector<std::shared_ptr<StreamDriver>> drivers;
  {
    std::lock_guard lock(mutex_);
    listener = powerListener_;
    drivers = drivers_;
  }
  if (listener) listener(false, reason);
  for (auto& d : drivers)
    if (d->powerUp) d->powerUp(d->deviceContext);
}

void DeviceManager::setPortListener(PortListener listener) {
  std::lock_guard lock(mutex_);
  portListener_ = std::move(listener);
}

void DeviceManager::setPowerListener(PowerListener listener) {
  std::lock_guard lock(mutex_);
  powerListener_ = std::move(listener);
}

void DeviceManager::announce(bool arrival, const std::u16string& name) {
  // Every top-level window of the handheld hears of the port, as on the device;
  // the window manager copies the structure into each receiving process.
  std::vector<BYTE> buffer(offsetof(DEV_BROADCAST_PORT_W, dbcp_name) + (name.size() + 1) * sizeof(WCHAR));
  auto* port = reinterpret_cast<DEV_BROADCAST_PORT_W*>(buffer.data());
  port->dbcp_size = static_cast<DWORD>(buffer.size());
  port->dbcp_devicetype = DBT_DEVTYP_PORT;
  port->dbcp_reserved = 0;
  std::memcpy(port->dbcp_name, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
  PostMessageW(HWND_BROADCAST, WM_DEVICECHANGE, arrival ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE,
               reinterpret_cast<LPARAM>(port));
  PortListener listener;
  {
    std::lock_guard lock(mutex_);
    listener = portListener_;
  }
  if (listener) listener(arrival, name);
}

std::vector<std::u16string> DeviceManager::deviceNames() {
  std::lock_guard lock(mutex_);
  std::vector<std::u16string> names;
  for (auto& d : drivers_) names.push_back(d->name);
  return names;
}

}  // namespace hdk::devices
