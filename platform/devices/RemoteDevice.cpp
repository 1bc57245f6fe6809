#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "DeviceHandles.h"
#include "SocketPath.h"
#include "WireMessage.h"
#include "hdk/Device.h"
#include "win32/errors.h"

namespace hdk::devices {
namespace {

// One connection per thread: a call blocked in the driver holds only its own
// thread's connection, so other threads' calls on the same handle go through.
struct Connection {
  int fd = -1;
  std::filesystem::path device;
  ~Connection() { reset(); }
  void reset() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

thread_local Connection connection;

// One answer of the host: its status, then the reader at its payload.
struct Reply {
  explicit Reply(std::vector<uint8_t> bytes) : body(std::move(bytes)), in(body) {}
  std::vector<uint8_t> body;
  WireReader in;
  BOOL ok = FALSE;
  DWORD error = 0;

  // Copies a data payload of at most `limit` bytes; a larger or missing one is
  // a broken answer (31).
  bool payload(void* out, DWORD limit, DWORD& size) {
    auto data = in.blob();
    if (!data || data->size() > limit) {
      SetLastError(ERROR_GEN_FAILURE);
      return false;
    }
    if (!data->empty()) std::memcpy(out, data->data(), data->size());
    size = static_cast<DWORD>(data->size());
    return true;
  }
  // The call's result, with the driver's last error.
  bool finish() const {
    SetLastError(error);
    return ok;
  }
};

// Sends one request and reads its answer's status. A broken connection or
// answer fails the call with ERROR_GEN_FAILURE; no host at all, with
// ERROR_DEV_NOT_EXIST.
std::unique_ptr<Reply> exchange(const WireWriter& request) {
  const auto& device = hdk::deviceDirectory();
  if (connection.fd >= 0 && connection.device != device) connection.reset();
  if (connection.fd < 0) {
    connection.fd = connectToDeviceSocket();
    connection.device = device;
    if (connection.fd < 0) {
      SetLastError(ERROR_DEV_NOT_EXIST);
      return nullptr;
    }
  }
  std::vector<uint8_t> body;
  if (!sendMessage(connection.fd, request) || !receiveMessage(connection.fd, body)) {
    connection.reset();
    SetLastError(ERROR_GEN_FAILURE);
    return nullptr;
  }
  auto reply = std::make_unique<Reply>(std::move(body));
  auto ok = reply->in.u32();
  auto error = reply->in.u32();
  if (!ok || !error) {
    SetLastError(ERROR_GEN_FAILURE);
    return nullptr;
  }
  reply->ok = *ok ? TRUE : FALSE;
  reply->error = *error;
  return reply;
}

WireWriter request(WireOp op, uint64_t id) {
  WireWriter w;
  w.u32(static_cast<uint32_t>(op)).u64(id);
  return w;
}

}  // namespace

HANDLE openRemoteDevice(const std::u16string& name, DWORD access, DWORD shareMode) {
  auto w = request(WireOp::Open, 0);
  w.u32(access).u32(shareMode).text(name);
  auto reply = exchange(w);
  if (!reply) return nullptr;
  auto id = reply->in.u64();
  if (!reply->ok || !id) {
    SetLastError(reply->error);
    return nullptr;
  }
  return hdk::addHandle(std::make_shared<RemoteDeviceHandle>(*id));
}

bool deactivateRemoteDevice(HANDLE device) {
  auto w = request(WireOp::Deactivate, 0);
  w.u64(reinterpret_cast<uintptr_t>(device));
  auto reply = exchange(w);
  return reply && reply->finish();
}

bool RemoteDeviceHandle::read(void* buffer, DWORD count, DWORD& done) {
  done = 0;
  if (count > kMaxTransfer) count = kMaxTransfer;  // a short read, as the driver may give
  auto w = request(WireOp::Read, id_);
  w.u32(count);
  auto reply = exchange(w);
  return reply && reply->payload(buffer, count, done) && reply->finish();
}

bool RemoteDeviceHandle::write(const void* buffer, DWORD count, DWORD& done) {
  done = 0;
  if (count > kMaxTransfer) count = kMaxTransfer;
  auto w = request(WireOp::Write, id_);
  w.blob(buffer, count);
  auto reply = exchange(w);
  if (!reply) return false;
  auto n = reply->in.u32();
  if (n) done = std::min(*n, count);
  return reply->finish();
}

bool RemoteDeviceHandle::ioControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                                   DWORD& returned) {
  returned = 0;
  if (inSize > kMaxTransfer || outSize > kMaxTransfer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  auto w = request(WireOp::IoControl, id_);
  w.u32(code).blob(in, in ? inSize : 0).u32(out ? outSize : 0);
  auto reply = exchange(w);
  return reply && reply->payload(out, outSize, returned) && reply->finish();
}

bool RemoteDeviceHandle::seek(LONG amount, DWORD method, DWORD& position) {
  auto w = request(WireOp::Seek, id_);
  w.u32(static_cast<uint32_t>(amount)).u32(method);
  auto reply = exchange(w);
  if (!reply) return false;
  position = reply->in.u32().value_or(static_cast<DWORD>(-1));
  // Stream drivers have no position: -1 is their answer to a seek.
  if (position == static_cast<DWORD>(-1)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
  }
  return true;
}

bool RemoteDeviceHandle::close() {
  auto reply = exchange(request(WireOp::Close, id_));
  return reply && reply->finish();
}

}  // namespace hdk::devices
