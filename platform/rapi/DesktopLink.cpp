// The desktop's end of the link: one connection per process, made in the
// background by CeRapiInitEx and used by one call at a time.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "RapiWire.h"
#include "SocketPath.h"
#include "WireMessage.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/rapi.h"

namespace {

using hdk::devices::WireReader;
using hdk::devices::WireWriter;
using hdk::rapi::LinkCall;

// The mutex guards the fields used by the calls. stopConnecting is atomic instead, because the
// connecting thread polls it without the lock.
struct Link {
  std::mutex mutex;
  bool initialised = false;
  int fd = -1;
  bool dropped = false;  // the connection was up and went down
  // The two errors are separate: linkError says whether the last exchange worked, deviceError is
  // what the handheld reported for the call itself.
  HRESULT linkError = S_OK;
  DWORD deviceError = 0;
  std::atomic<bool> stopConnecting{false};
  std::thread connector;
};

Link& link() {
  // Destroying a Link whose thread is still joinable would terminate the process, so it is never
  // destroyed.
  static Link* the = new Link;  // lives until the process ends
  return *the;
}

// Tries the joined handheld's socket until it answers or the link is ended.
void connectInBackground(RAPIINIT* init) {
  // Without a joined handheld the loop only sleeps, until CeRapiUninit stops it.
  const char* joined = std::getenv("HALCYON_RAPI_LINK");
  Link& l = link();
  while (!l.stopConnecting) {
    if (joined && *joined) {
      int fd = hdk::devices::connectToHandheldSocket(joined, hdk::rapi::kLinkSocket);
      if (fd >= 0) {
        std::lock_guard lock(l.mutex);
        l.fd = fd;
        // The descriptor and the result are stored before the event is set, so whoever waits on it
        // finds both ready. The caller's structure must stay alive until then, or until
        // CeRapiUninit has returned.
        init->hrRapiInit = S_OK;
        SetEvent(init->heRapiInit);
        return;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// One call over the link: the answer's reader fields after the result and
// the handheld's error, or nothing with the link's error recorded.
class Exchange {
 public:
  std::optional<DWORD> run(const WireWriter& request) {
    Link& l = link();
    // Held from request to answer, so calls from several threads cannot mix their messages on the
    // one connection.
    std::lock_guard lock(l.mutex);
    l.deviceError = 0;
    if (l.fd < 0) {
      // A dropped link stays reset; one still coming up is not connected yet.
      l.linkError = l.dropped ? RAPI_E_CONNECTION_RESET : l.initialised ? RAPI_E_NOT_CONNECTED : E_FAIL;
      return std::nullopt;
    }
    if (!hdk::devices::sendMessage(l.fd, request) || !hdk::devices::receiveMessage(l.fd, body_)) {
      ::close(l.fd);
      // After a failed send or receive the two ends may disagree on where a message starts, so the
      // connection is given up. Later calls report the reset until a new CeRapiInitEx.
      l.fd = -1;
      l.dropped = true;
      l.linkError = RAPI_E_CONNECTION_RESET;
      return std::nullopt;
    }
    reader_.emplace(body_);
    // Each answer begins with the result and the handheld's error. One too short for both is an
    // error of the link, but the connection stays open.
    auto result = reader_->u32();
    auto error = reader_->u32();
    if (!result || !error) {
      l.linkError = E_FAIL;
      return std::nullopt;
    }
    l.linkError = S_OK;
    l.deviceError = *error;
    return *result;
  }
  // Valid only after run() has returned a value. The answer's bytes belong to this object, so it
  // must outlive the reading.
  WireReader& reader() { return *reader_; }

 private:
  std::vector<uint8_t> body_;
  std::optional<WireReader> reader_;
};

std::u16string text(LPCWSTR s) { return s ? std::u16string(s) : std::u16string(); }

// Serves the calls whose one argument is a path and whose answer is the result alone. Each caller
// picks the value that stands for a failed link.
std::optional<DWORD> pathCall(LinkCall call, LPCWSTR path) {
  WireWriter request;
  request.u32(uint32_t(call)).text(text(path));
  return Exchange().run(request);
}

}  // namespace

HRESULT CeRapiInitEx(RAPIINIT* init) {
  if (!init || init->cbSize != sizeof(RAPIINIT) || !init->heRapiInit) return E_INVALIDARG;
  Link& l = link();
  std::lock_guard lock(l.mutex);
  if (l.initialised) return CERAPI_E_ALREADYINITIALIZED;
  l.initialised = true;
  // A new start forgets an earlier drop, so calls report "not connected" until the connection is
  // up.
  l.dropped = false;
  l.stopConnecting = false;
  // Stays a failure until the thread has connected. S_OK from this function means only that
  // connecting has begun.
  init->hrRapiInit = E_FAIL;
  l.connector = std::thread(connectInBackground, init);
  return S_OK;
}

HRESULT CeRapiUninit() {
  Link& l = link();
  std::thread connector;
  {
    std::lock_guard lock(l.mutex);
    if (!l.initialised) return E_FAIL;
    l.initialised = false;
    l.stopConnecting = true;
    connector = std::move(l.connector);
  }
  // Joined without the mutex, because the thread may be waiting for it to store a fresh
  // connection; joining under the lock would then never end.
  if (connector.joinable()) connector.join();
  std::lock_guard lock(l.mutex);
  // Checked only after the join, so a connection made at the last moment is closed too.
  if (l.fd >= 0) ::close(l.fd);
  l.fd = -1;
  return S_OK;
}

HRESULT CeRapiGetError() {
  std::lock_guard lock(link().mutex);
  return link().linkError;
}

DWORD CeGetLastError() {
  std::lock_guard lock(link().mutex);
  return link().deviceError;
}

BOOL CeGetSystemPowerStatusEx(PSYSTEM_POWER_STATUS_EX status, BOOL) {
  if (!status) return FALSE;
  Exchange exchange;
  WireWriter request;
  request.u32(uint32_t(LinkCall::PowerStatus));
  auto ok = exchange.run(request);
  // Nothing means the link failed, zero that the handheld refused; CeRapiGetError and
  // CeGetLastError tell them apart.
  if (!ok || !*ok) return FALSE;
  uint32_t v[9];
  // All nine values are read before the caller's structure is touched, so a short answer leaves it
  // as it was.
  for (auto& value : v) {
    auto field = exchange.reader().u32();
    if (!field) return FALSE;
    value = *field;
  }
  std::memset(status, 0, sizeof *status);
  status->ACLineStatus = BYTE(v[0]);
  status->BatteryFlag = BYTE(v[1]);
  status->BatteryLifePercent = BYTE(v[2]);
  status->BatteryLifeTime = v[3];
  status->BatteryFullLifeTime = v[4];
  status->BackupBatteryFlag = BYTE(v[5]);
  status->BackupBatteryLifePercent = BYTE(v[6]);
  status->BackupBatteryLifeTime = v[7];
  status->BackupBatteryFullLifeTime = v[8];
  return TRUE;
}

DWORD CeGetFileAttributes(LPCWSTR path) {
  return pathCall(LinkCall::FileAttributes, path).value_or(INVALID_FILE_ATTRIBUTES);
}

BOOL CeCreateDirectory(LPCWSTR path, void*) { return BOOL(pathCall(LinkCall::CreateDirectory, path).value_or(0)); }

BOOL CeDeleteFile(LPCWSTR path) { return BOOL(pathCall(LinkCall::DeleteFile, path).value_or(0)); }

HANDLE CeCreateFile(LPCWSTR path, DWORD access, DWORD share, void*, DWORD disposition, DWORD attributes, HANDLE) {
  WireWriter request;
  request.u32(uint32_t(LinkCall::CreateFile)).text(text(path)).u32(access).u32(share).u32(disposition).u32(attributes);
  auto id = Exchange().run(request);
  // The handheld's 0 becomes INVALID_HANDLE_VALUE. Other values are the handheld's own numbers and
  // mean something only to the Ce calls.
  if (!id || *id == 0) return INVALID_HANDLE_VALUE;
  return reinterpret_cast<HANDLE>(uintptr_t(*id));
}

// A write larger than one message of the link goes as consecutive writes of
// the handheld's file; it ends at the first that fails or stores less than
// it was given, with what was stored so far.
BOOL CeWriteFile(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, void*) {
  if (written) *written = 0;
  const auto* bytes = static_cast<const uint8_t*>(data);
  DWORD done = 0;
  // Runs at least once, so a write of 0 bytes still reaches the handheld. A size of two and a half
  // times kMaxTransfer goes as two full pieces and a half one.
  do {
    const DWORD piece = std::min<DWORD>(size - done, hdk::devices::kMaxTransfer);
    Exchange exchange;
    WireWriter request;
    request.u32(uint32_t(LinkCall::WriteFile)).u32(DWORD(reinterpret_cast<uintptr_t>(file))).blob(bytes + done, piece);
    auto ok = exchange.run(request);
    if (!ok) return FALSE;
    auto count = exchange.reader().u32();
    // Capping at the piece keeps done from passing size, whatever the answer claims; a missing
    // count reads as 0.
    const DWORD stored = count ? std::min(*count, piece) : 0;
    done += stored;
    if (written) *written = done;
    if (!*ok) return FALSE;
    // A short store ends the loop but still returns TRUE, so the caller has to compare written
    // with size.
    if (stored < piece) break;
  } while (done < size);
  return TRUE;
}

BOOL CeCloseHandle(HANDLE object) {
  WireWriter request;
  request.u32(uint32_t(LinkCall::CloseHandle)).u32(DWORD(reinterpret_cast<uintptr_t>(object)));
  return BOOL(Exchange().run(request).value_or(0));
}

HRESULT CeRapiInvoke(LPCWSTR library, LPCWSTR function, DWORD inputSize, BYTE* input, DWORD* outputSize,
                     BYTE** output, IRAPIStream** stream, DWORD) {
  if (outputSize) *outputSize = 0;
  if (output) *output = nullptr;
  std::vector<uint8_t> block;
  // Copied first, because the request is built after the caller's block has been freed.
  if (input) block.assign(input, input + inputSize);
  LocalFree(input);  // the input is the API's from here on, on every path
  if (block.size() > hdk::devices::kMaxTransfer) return E_INVALIDARG;
  Exchange exchange;
  WireWriter request;
  request.u32(uint32_t(LinkCall::Invoke)).text(text(library)).text(text(function)).u32(stream ? 1 : 0)
      .blob(block.data(), uint32_t(block.size()));
  auto result = exchange.run(request);
  if (!result) return CeRapiGetError();
  auto hasReply = exchange.reader().u32();
  // The reply follows its flag, so the two must be read in this order. An empty reply still gets a
  // one-byte allocation, giving the caller a block to free and a size of 0.
  auto reply = exchange.reader().blob();
  if (hasReply && *hasReply && reply && output && outputSize) {
    *output = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, reply->empty() ? 1 : reply->size()));
    if (!reply->empty()) std::memcpy(*output, reply->data(), reply->size());
    *outputSize = DWORD(reply->size());
  }
  // This is the result from the handheld; a failed link has already returned its own error above.
  return HRESULT(*result);
}
