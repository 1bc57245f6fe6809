#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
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

struct Reply {
  std::vector<uint8_t> body;
  BOOL ok = FALSE;
  DWORD error = 0;
};

// Sends one request and reads its answer. A broken connection fails the call
// with ERROR_GEN_FAILURE; no host at all, with ERROR_DEV_NOT_EXIST.
std::optional<Reply> call(const WireWriter& request) {
  const auto& device = hdk::deviceDirectory();
  if (connection.fd >= 0 && connection.device != device) connection.reset();
  if (connection.fd < 0) {
    connection.fd = connectToDeviceSocket();
    connection.device = device;
    if (connection.fd < 0) {
      SetLastError(ERROR_DEV_NOT_EXIST);
      return std::nullopt;
    }
  }
  Reply reply;
  if (!sendMessage(connection.fd, request) || !receiveMessage(connection.fd, reply.body)) {
    connection.reset();
    SetLastError(ERROR_GEN_FAILURE);
    return std::nullopt;
  }
  return reply;
}

// The answer's status fields, leaving the reader at the payload.
bool status(WireReader& in, BOOL& ok, DWORD& error) {
  auto o = in.u32();
  auto e = in.u32();
  if (!o || !e) {
    SetLastError(ERROR_GEN_FAILURE);
    return false;
  }
  ok = *o ? TRUE : FALSE;
  error = *e;
  return true;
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
  auto reply = call(w);
  if (!reply) return nullptr;
  WireReader in(reply->body);
  BOOL ok;
  DWORD error;
  if (!status(in, ok, error)) return nullptr;
  auto id = in.u64();
  if (!ok || !id) {
    SetLastError(error);
    return nullptr;
  }
  return hdk::addHandle(std::make_shared<RemoteDeviceHandle>(*id));
}

bool RemoteDeviceHandle::read(void* buffer, DWORD count, DWORD& done) {
  done = 0;
  if (count > kMaxTransfer) count = kMaxTransfer;  // a short read, as the driver may give
  auto w = request(WireOp::Read, id_);
  w.u32(count);
  auto reply = call(w);
  if (!reply) return FALSE;
  WireReader in(reply->body);
  BOOL ok;
  DWORD error;
  if (!status(in, ok, error)) return FALSE;
  auto data = in.blob();
  if (!data || data->size() > count) {
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  if (!data->empty()) std::memcpy(buffer, data->data(), data->size());
  done = static_cast<DWORD>(data->size());
  SetLastError(error);
  return ok;
}

bool RemoteDeviceHandle::write(const void* buffer, DWORD count, DWORD& done) {
  done = 0;
  if (count > kMaxTransfer) count = kMaxTransfer;
  auto w = request(WireOp::Write, id_);
  w.blob(buffer, count);
  auto reply = call(w);
  if (!reply) return FALSE;
  WireReader in(reply->body);
  BOOL ok;
  DWORD error;
  if (!status(in, ok, error)) return FALSE;
  auto n = in.u32();
  if (n) done = std::min(*n, count);
  SetLastError(error);
  return ok;
}

bool RemoteDeviceHandle::ioControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                                   DWORD& returned) {
  returned = 0;
  if (inSize > kMaxTransfer || outSize > kMaxTransfer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto w = request(WireOp::IoControl, id_);
  w.u32(code).blob(in, in ? inSize : 0).u32(out ? outSize : 0);
  auto reply = call(w);
  if (!reply) return FALSE;
  WireReader reader(reply->body);
  BOOL ok;
  DWORD error;
  if (!status(reader, ok, error)) return FALSE;
  auto data = reader.blob();
  if (!data || data->size() > outSize) {
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  if (!data->empty()) std::memcpy(out, data->data(), data->size());
  returned = static_cast<DWORD>(data->size());
  SetLastError(error);
  return ok;
}

bool RemoteDeviceHandle::seek(LONG amount, DWORD method, DWORD& position) {
  auto w = request(WireOp::Seek, id_);
  w.u32(static_cast<uint32_t>(amount)).u32(method);
  auto reply = call(w);
  if (!reply) return false;
  WireReader in(reply->body);
  BOOL ok;
  DWORD error;
  if (!status(in, ok, error)) return false;
  position = in.u32().value_or(static_cast<DWORD>(-1));
  // Stream drivers have no position: -1 is their answer to a seek.
  if (position == static_cast<DWORD>(-1)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
  }
  return true;
}

bool RemoteDeviceHandle::close() {
  auto reply = call(request(WireOp::Close, id_));
  if (!reply) return false;
  WireReader in(reply->body);
  BOOL ok;
  DWORD error;
  if (!status(in, ok, error)) return false;
  if (!ok) SetLastError(error);
  return ok;
}

}  // namespace hdk::devices
