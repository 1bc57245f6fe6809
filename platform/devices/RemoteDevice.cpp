#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "DeviceHandles.h"
#include "SocketPath.h"
#include "VolumeService.h"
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

// A host answers only what it is asked, so an idle connection that reads as
// ready was closed by its host: the handheld restarted under a program that
// outlived it (a desktop's link, a test's hand) and a new host serves the
// same socket. Nothing of the request is sent on it then.
bool hostWentAway(int fd) {
  pollfd watch{fd, POLLIN, 0};
  return ::poll(&watch, 1, 0) != 0;
}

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
  if (connection.fd >= 0 && (connection.device != device || hostWentAway(connection.fd))) connection.reset();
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

namespace {

// A volume of the device-manager host, each call carried over its socket.
class RemoteVolume final : public hdk::files::Volume {
 public:
  explicit RemoteVolume(std::u16string folder) : folder_(std::move(folder)) {}

  DWORD stat(const std::u16string& path, hdk::files::VolumeEntry& out) override {
    auto w = call(VolumeOp::Stat);
    w.text(path);
    auto reply = exchange(w);
    if (!reply) return GetLastError();
    if (!reply->ok) return reply->error;
    auto e = readEntry(reply->in);
    if (!e) return ERROR_GEN_FAILURE;
    out = *e;
    return ERROR_SUCCESS;
  }
  DWORD list(const std::u16string& folder, std::vector<hdk::files::VolumeEntry>& out) override {
    auto w = call(VolumeOp::List);
    w.text(folder);
    auto reply = exchange(w);
    if (!reply) return GetLastError();
    if (!reply->ok) return reply->error;
    auto count = reply->in.u32();
    if (!count) return ERROR_GEN_FAILURE;
    out.clear();
    for (uint32_t i = 0; i < *count; ++i) {
      auto e = readEntry(reply->in);
      if (!e) return ERROR_GEN_FAILURE;
      out.push_back(*e);
    }
    return ERROR_SUCCESS;
  }
  DWORD open(const std::u16string& path, DWORD access, DWORD share, DWORD disposition, DWORD attributes,
             uint64_t& id, bool& existed) override {
    auto w = call(VolumeOp::Open);
    w.text(path).u32(access).u32(share).u32(disposition).u32(attributes);
    auto reply = exchange(w);
    if (!reply) return GetLastError();
    auto number = reply->in.u64();
    auto was = reply->in.u32();
    if (!reply->ok) return reply->error;
    if (!number || !was) return ERROR_GEN_FAILURE;
    id = *number;
    existed = *was != 0;
    return ERROR_SUCCESS;
  }
  DWORD read(uint64_t id, uint64_t offset, void* buffer, DWORD size, DWORD& done) override {
    done = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    while (done < size) {
      DWORD chunk = std::min<DWORD>(size - done, kMaxTransfer), got = 0;
      auto w = call(VolumeOp::Read);
      w.u64(id).u64(offset + done).u32(chunk);
      auto reply = exchange(w);
      if (!reply) return GetLastError();
      if (!reply->ok) return reply->error;
      if (!reply->payload(out + done, chunk, got)) return ERROR_GEN_FAILURE;
      done += got;
      if (got < chunk) break;
    }
    return ERROR_SUCCESS;
  }
  DWORD write(uint64_t id, uint64_t offset, const void* buffer, DWORD size, DWORD& done) override {
    done = 0;
    auto* in = static_cast<const uint8_t*>(buffer);
    while (done < size) {
      DWORD chunk = std::min<DWORD>(size - done, kMaxTransfer);
      auto w = call(VolumeOp::Write);
      w.u64(id).u64(offset + done).blob(in + done, chunk);
      auto reply = exchange(w);
      if (!reply) return GetLastError();
      auto n = reply->in.u32();
      if (n) done += std::min(*n, chunk);
      if (!reply->ok) return reply->error;
      if (!n || *n < chunk) break;
    }
    return ERROR_SUCCESS;
  }
  DWORD size(uint64_t id, uint64_t& out) override {
    auto w = call(VolumeOp::Size);
    w.u64(id);
    auto reply = exchange(w);
    if (!reply) return GetLastError();
    auto size = reply->in.u64();
    if (!reply->ok) return reply->error;
    out = size.value_or(0);
    return ERROR_SUCCESS;
  }
  DWORD truncate(uint64_t id, uint64_t size) override {
    auto w = call(VolumeOp::Truncate);
    w.u64(id).u64(size);
    return simple(w);
  }
  DWORD flush(uint64_t id) override {
    auto w = call(VolumeOp::Flush);
    w.u64(id);
    return simple(w);
  }
  DWORD times(uint64_t id, FILETIME& created, FILETIME& accessed, FILETIME& written) override {
    auto w = call(VolumeOp::Times);
    w.u64(id);
    auto reply = exchange(w);
    if (!reply) return GetLastError();
    auto c = reply->in.u64(), a = reply->in.u64(), t = reply->in.u64();
    if (!reply->ok) return reply->error;
    if (!c || !a || !t) return ERROR_GEN_FAILURE;
    created = fileTime(*c);
    accessed = fileTime(*a);
    written = fileTime(*t);
    return ERROR_SUCCESS;
  }
  DWORD setTimes(uint64_t id, const FILETIME* created, const FILETIME* accessed, const FILETIME* written) override {
    auto w = call(VolumeOp::SetTimes);
    w.u64(id).u32((created ? 1 : 0) | (accessed ? 2 : 0) | (written ? 4 : 0));
    w.u64(ticks(created)).u64(ticks(accessed)).u64(ticks(written));
    return simple(w);
  }
  DWORD close(uint64_t id) override {
    auto w = call(VolumeOp::Close);
    w.u64(id);
    return simple(w);
  }
  DWORD remove(const std::u16string& path) override {
    auto w = call(VolumeOp::Remove);
    w.text(path);
    return simple(w);
  }
  DWORD rename(const std::u16string& from, const std::u16string& to, bool replace) override {
    auto w = call(VolumeOp::Rename);
    w.text(from).text(to).u32(replace ? 1 : 0);
    return simple(w);
  }
  DWORD makeFolder(const std::u16string& path) override {
    auto w = call(VolumeOp::MakeFolder);
    w.text(path);
    return simple(w);
  }
  DWORD removeFolder(const std::u16string& path) override {
    auto w = call(VolumeOp::RemoveFolder);
    w.text(path);
    return simple(w);
  }
  DWORD setAttributes(const std::u16string& path, DWORD attributes) override {
    auto w = call(VolumeOp::SetAttributes);
    w.text(path).u32(attributes);
    return simple(w);
  }

 private:
  static uint64_t ticks(const FILETIME* t) { return t ? (uint64_t(t->dwHighDateTime) << 32) | t->dwLowDateTime : 0; }
  static FILETIME fileTime(uint64_t v) { return FILETIME{DWORD(v & 0xFFFFFFFFu), DWORD(v >> 32)}; }
  WireWriter call(VolumeOp op) const {
    auto w = request(WireOp::Volume, 0);
    w.u32(static_cast<uint32_t>(op)).text(folder_);
    return w;
  }
  static DWORD simple(const WireWriter& w) {
    auto reply = exchange(w);
    if (!reply) return GetLastError();
    return reply->ok ? DWORD(ERROR_SUCCESS) : reply->error;
  }
  std::u16string folder_;
};

}  // namespace

std::shared_ptr<hdk::files::Volume> remoteVolume(const std::u16string& folder) {
  return std::make_shared<RemoteVolume>(folder);
}

}  // namespace hdk::devices
