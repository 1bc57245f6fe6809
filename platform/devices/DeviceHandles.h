// The handle objects behind a device HANDLE: a direct one when this process
// hosts the device manager, a remote one that carries each call to the host.
#pragma once

#include <memory>
#include <string>

#include "OpenDevice.h"
#include "hdk/MountedVolume.h"
#include "hdk/StreamObject.h"

namespace hdk::devices {

class LocalDeviceHandle : public StreamObject {
 public:
  explicit LocalDeviceHandle(std::shared_ptr<OpenDevice> device) : device_(std::move(device)) {}
  bool read(void* buffer, DWORD size, DWORD& done) override { return device_->read(buffer, size, &done); }
  bool write(const void* buffer, DWORD size, DWORD& done) override { return device_->write(buffer, size, &done); }
  bool seek(LONG distance, DWORD method, DWORD& position) override;
  bool ioControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD& returned) override {
    return device_->ioControl(code, in, inSize, out, outSize, &returned);
  }
  bool close() override { return device_->close(); }

 private:
  std::shared_ptr<OpenDevice> device_;
};

class RemoteDeviceHandle : public StreamObject {
 public:
  explicit RemoteDeviceHandle(uint64_t id) : id_(id) {}
  bool read(void* buffer, DWORD size, DWORD& done) override;
  bool write(const void* buffer, DWORD size, DWORD& done) override;
  bool seek(LONG distance, DWORD method, DWORD& position) override;
  bool ioControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD& returned) override;
  bool close() override;

 private:
  uint64_t id_;
};

// Opens a device through the host's socket; null with the last error.
HANDLE openRemoteDevice(const std::u16string& name, DWORD access, DWORD shareMode);

// Asks the host to deactivate a driver by the handle its "Drivers\Active"
// entry names ("Hnd"); false with the last error.
bool deactivateRemoteDevice(HANDLE device);

// CreateFileW's way to a device name: the local manager when this process hosts
// it, else the host's socket. INVALID_HANDLE_VALUE with the last error.
HANDLE openDevice(const std::u16string& name, DWORD access, DWORD shareMode);

// A volume the device-manager host mounted, reached through its socket.
std::shared_ptr<hdk::files::Volume> remoteVolume(const std::u16string& folder);

}  // namespace hdk::devices
