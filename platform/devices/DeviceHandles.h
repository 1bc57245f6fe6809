// The handle objects behind a device HANDLE: a direct one when this process
// hosts the device manager, a remote one that carries each call to the host.
#pragma once

#include <memory>

#include "OpenDevice.h"
#include "hdk/Stream.h"

namespace hdk::devices {

class LocalDeviceHandle : public StreamObject {
 public:
  explicit LocalDeviceHandle(std::shared_ptr<OpenDevice> device) : device_(std::move(device)) {}
  BOOL read(void* buffer, DWORD count, DWORD* done) override { return device_->read(buffer, count, done); }
  BOOL write(const void* buffer, DWORD count, DWORD* done) override { return device_->write(buffer, count, done); }
  BOOL ioControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) override {
    return device_->ioControl(code, in, inSize, out, outSize, returned);
  }
  DWORD seek(LONG amount, DWORD method) override { return device_->seek(amount, method); }
  bool close() override { return device_->close(); }

 private:
  std::shared_ptr<OpenDevice> device_;
};

class RemoteDeviceHandle : public StreamObject {
 public:
  explicit RemoteDeviceHandle(uint64_t id) : id_(id) {}
  BOOL read(void* buffer, DWORD count, DWORD* done) override;
  BOOL write(const void* buffer, DWORD count, DWORD* done) override;
  BOOL ioControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) override;
  DWORD seek(LONG amount, DWORD method) override;
  bool close() override;

 private:
  uint64_t id_;
};

// Opens a device through the host's socket; null with the last error.
HANDLE openRemoteDevice(const std::u16string& name, DWORD access, DWORD shareMode);

}  // namespace hdk::devices
