#include "RemoteCallHost.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "RapiWire.h"
#include "SocketPath.h"
#include "WireMessage.h"
#include "hdk/Device.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/modules.h"
#include "win32/system.h"

namespace hdk::rapi {
namespace {

using devices::WireReader;
using devices::WireWriter;
using RemoteFunction = DWORD (*)(DWORD, BYTE*, DWORD*, BYTE**, void*);

constexpr DWORD kFirstFileHandle = 0x100;

DWORD hresultOf(DWORD error) { return error ? (0x80070000u | (error & 0xFFFF)) : 0x80004005u; }

// One desktop session: what it opened, and the answers to its calls.
class Session {
 public:
  ~Session() { end(); }

  // The answer to one request, or nothing when the request is malformed.
  bool answer(const std::vector<uint8_t>& body, WireWriter& out) {
    WireReader in(body);
    auto call = in.u32();
    if (!call) return false;
    switch (static_cast<LinkCall>(*call)) {
      case LinkCall::PowerStatus: return powerStatus(in, out);
      case LinkCall::FileAttributes: return pathCall(in, out, [](const std::u16string& path) {
          return GetFileAttributesW(path.c_str());
        });
      case LinkCall::CreateDirectory: return pathCall(in, out, [](const std::u16string& path) {
          return DWORD(CreateDirectoryW(path.c_str(), nullptr));
        });
      case LinkCall::DeleteFile: return pathCall(in, out, [](const std::u16string& path) {
          return DWORD(DeleteFileW(path.c_str()));
        });
      case LinkCall::CreateFile: return createFile(in, out);
      case LinkCall::WriteFile: return writeFile(in, out);
      case LinkCall::CloseHandle: return closeHandle(in, out);
      case LinkCall::Invoke: return invoke(in, out);
    }
    return false;
  }

  // Closes what the session left open, frees its libraries and protects the
  // flash disk again when the session called into any library.
  void end() {
    for (auto& [id, file] : files_) CloseHandle(file);
    files_.clear();
    if (invoked_) protectFlashDisk();
    invoked_ = false;
    for (auto& [name, library] : libraries_) FreeLibrary(library);
    libraries_.clear();
  }

 private:
  static void protectFlashDisk() {
    HMODULE hostutil = LoadLibraryW(u"hostutil.dll");
    if (!hostutil) return;
    if (auto protect = reinterpret_cast<BOOL (*)()>(GetProcAddress(hostutil, "PPC_DisableFlashWrite"))) protect();
    FreeLibrary(hostutil);
  }

  static void reply(WireWriter& out, DWORD result, DWORD error) { out.u32(result).u32(error); }

  bool powerStatus(WireReader& in, WireWriter& out) {
    if (!in.atEnd()) return false;
    SYSTEM_POWER_STATUS_EX status{};
    SetLastError(0);
    BOOL ok = GetSystemPowerStatusEx(&status, TRUE);
    reply(out, DWORD(ok), GetLastError());
    out.u32(status.ACLineStatus).u32(status.BatteryFlag).u32(status.BatteryLifePercent).u32(status.BatteryLifeTime)
        .u32(status.BatteryFullLifeTime).u32(status.BackupBatteryFlag).u32(status.BackupBatteryLifePercent)
        .u32(status.BackupBatteryLifeTime).u32(status.BackupBatteryFullLifeTime);
    return true;
  }

  template <typename Call>
  bool pathCall(WireReader& in, WireWriter& out, Call call) {
    auto path = in.text(kMaxLinkText);
    if (!path || !in.atEnd()) return false;
    SetLastError(0);
    DWORD result = call(*path);
    reply(out, result, GetLastError());
    return true;
  }

  bool createFile(WireReader& in, WireWriter& out) {
    auto path = in.text(kMaxLinkText);
    auto access = in.u32();
    auto share = in.u32();
    auto disposition = in.u32();
    auto attributes = in.u32();
    if (!path || !access || !share || !disposition || !attributes || !in.atEnd()) return false;
    SetLastError(0);
    HANDLE file = CreateFileW(path->c_str(), *access, *share, nullptr, *disposition, *attributes, nullptr);
    DWORD error = GetLastError();
    DWORD id = 0;
    if (file != INVALID_HANDLE_VALUE) {
      id = nextHandle_++;
      files_[id] = file;
    }
    reply(out, id, error);
    return true;
  }

  bool writeFile(WireReader& in, WireWriter& out) {
    auto id = in.u32();
    auto data = in.blob();
    if (!id || !data || !in.atEnd()) return false;
    auto it = files_.find(*id);
    DWORD written = 0;
    if (it == files_.end()) {
      reply(out, FALSE, ERROR_INVALID_HANDLE);
    } else {
      SetLastError(0);
      BOOL ok = WriteFile(it->second, data->data(), DWORD(data->size()), &written, nullptr);
      reply(out, DWORD(ok), GetLastError());
    }
    out.u32(written);
    return true;
  }

  bool closeHandle(WireReader& in, WireWriter& out) {
    auto id = in.u32();
    if (!id || !in.atEnd()) return false;
    auto it = files_.find(*id);
    if (it == files_.end()) {
      reply(out, FALSE, ERROR_INVALID_HANDLE);
      return true;
    }
    SetLastError(0);
    BOOL ok = CloseHandle(it->second);
    files_.erase(it);
    reply(out, DWORD(ok), GetLastError());
    return true;
  }

  // Loads the library once per session and calls the function with the
  // block contract: the input is the function's to free, the reply is freed
  // here once sent.
  bool invoke(WireReader& in, WireWriter& out) {
    auto library = in.text(kMaxLinkText);
    auto function = in.text(kMaxLinkText);
    auto streamAsked = in.u32();
    auto input = in.blob();
    if (!library || !function || !streamAsked || !input || !in.atEnd()) return false;
    invoked_ = true;
    HMODULE module = nullptr;
    if (auto it = libraries_.find(*library); it != libraries_.end()) {
      module = it->second;
    } else if ((module = LoadLibraryW(library->c_str())) != nullptr) {
      libraries_[*library] = module;
    }
    RemoteFunction entry = nullptr;
    if (module) entry = reinterpret_cast<RemoteFunction>(GetProcAddress(module, function->c_str()));
    if (!entry) {
      DWORD error = module ? DWORD(ERROR_PROC_NOT_FOUND) : GetLastError();
      reply(out, hresultOf(error), error);
      out.u32(0).blob(nullptr, 0);
      return true;
    }
    BYTE* block = nullptr;
    if (!input->empty()) {
      block = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, input->size()));
      std::memcpy(block, input->data(), input->size());
    }
    DWORD replySize = 0;
    BYTE* replyBlock = nullptr;
    // A stream is never served; a caller that asks for one gets the
    // function's own refusal.
    int streamToken = 0;
    SetLastError(0);
    DWORD result = entry(DWORD(input->size()), block, &replySize, &replyBlock, *streamAsked ? &streamToken : nullptr);
    DWORD error = GetLastError();
    reply(out, result, error);
    out.u32(replyBlock ? 1 : 0).blob(replyBlock, replyBlock ? replySize : 0);
    if (replyBlock) LocalFree(replyBlock);
    return true;
  }

  std::map<DWORD, HANDLE> files_;
  std::map<std::u16string, HMODULE> libraries_;
  DWORD nextHandle_ = kFirstFileHandle;
  bool invoked_ = false;
};

}  // namespace

RemoteCallHost::~RemoteCallHost() { stop(); }

bool RemoteCallHost::start() {
  int fd = devices::listenOnHandheldSocket(hdk::deviceDirectory(), kLinkSocket);
  if (fd < 0) return false;
  {
    std::lock_guard lock(mutex_);
    listener_ = fd;
  }
  thread_ = std::thread([this] { serve(); });
  return true;
}

bool RemoteCallHost::run() {
  int fd = devices::listenOnHandheldSocket(hdk::deviceDirectory(), kLinkSocket);
  if (fd < 0) return false;
  {
    std::lock_guard lock(mutex_);
    listener_ = fd;
  }
  serve();
  return true;
}

void RemoteCallHost::stop() {
  stopping_ = true;
  {
    std::lock_guard lock(mutex_);
    if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
    if (session_ >= 0) ::shutdown(session_, SHUT_RDWR);
  }
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(mutex_);
  if (listener_ >= 0) ::close(listener_);
  listener_ = -1;
}

void RemoteCallHost::serve() {
  while (!stopping_) {
    int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    {
      std::lock_guard lock(mutex_);
      session_ = fd;
    }
    {
      Session session;
      std::vector<uint8_t> body;
      while (!stopping_ && devices::receiveMessage(fd, body)) {
        WireWriter answer;
        if (!session.answer(body, answer) || !devices::sendMessage(fd, answer)) break;
      }
    }
    {
      std::lock_guard lock(mutex_);
      session_ = -1;
      ::close(fd);
    }
    ++sessionsEnded_;
  }
}

}  // namespace hdk::rapi
