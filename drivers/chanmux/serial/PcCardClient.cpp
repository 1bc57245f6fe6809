#include "PcCardClient.h"

#include <string>

#include "hdk/PortSpace.h"

namespace chanmux {
namespace {

constexpr UINT16 kClientAttributes = 0x1C;  // I/O driver, notified of shared and exclusive use
constexpr UINT16 kEventMaskAll = 0xFFFF;
constexpr UINT16 kCardDetect = 0x80;
constexpr UINT32 kIoWindowSize = 16;
constexpr UINT8 kAccessSpeed = 0x80;
// The UART's candidate bases, in the order they are looked for.
constexpr uint32_t kUartBases[] = {0x2E8, 0x3E8, 0x2F8, 0x3F8};
constexpr uint32_t kMinimumLengthField = 6;  // more than this: the eight registers
constexpr uint32_t kClientWaitMs = 1000;

std::string narrow(const WCHAR* text) {
  std::string out;
  for (; text && *text; ++text) out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
  return out;
}

}  // namespace

PcCardClient::PcCardClient(CardServices services, MuxEnvironment& environment, TraceLog& trace,
                           std::u16string deviceId)
    : services_(services), environment_(environment), trace_(trace), deviceId_(std::move(deviceId)) {}

PcCardClient::~PcCardClient() {
  deregister();
  services_.release();
}

void PcCardClient::setEvents(Events events) {
  std::lock_guard lock(eventsMutex_);
  events_ = std::move(events);
}

CARD_CONFIG_INFO PcCardClient::configuration() const {
  CARD_CONFIG_INFO config{};
  config.hSocket = socket_;
  config.fAttributes = 0x0102;
  config.fInterfaceType = CFG_IFACE_MEMORY_IO;
  config.uVcc = 50;
  config.fRegisters = CFG_REGISTER_CONFIG | CFG_REGISTER_STATUS;
  config.uConfigReg = configurationIndex_;
  config.uStatusReg = 0x29;
  return config;
}

bool PcCardClient::configure() {
  gotSocket_ = environment_.createSignal(true, false);
  if (!gotSocket_) return false;
  configuring_ = true;
  CARD_REGISTER_PARMS parms{kClientAttributes, kEventMaskAll, reinterpret_cast<DWORD_PTR>(this)};
  client_ = services_.RegisterClient(&PcCardClient::callBack, &parms);
  if (!client_) {
    trace_.error("InitPCMCIACard: CardRegisterClient failed");
    configuring_ = false;
    return false;
  }
  services_.SystemInit(client_);
  services_.SystemPower(CARD_SYSTEM_POWER_ON);
  const bool got = gotSocket_->wait(kGotSocketWaitMs);
  configuring_ = false;
  if (!got) {
    trace_.error("InitPCMCIACard: hEventGotSocket was not set.!!");
    deregister();
    return false;
  }
  CARD_WINDOW_PARMS window{socket_, WIN_ATTR_IO_SPACE, kIoWindowSize, kAccessSpeed};
  ioWindow_ = services_.RequestWindow(client_, &window);
  uint8_t index = 0;
  uint32_t base = 0, length = 0;
  bool ok = ioWindow_ && services_.ResetFunction(client_, socket_) == CERR_SUCCESS &&
            services_.RequestExclusive(client_, socket_) == CERR_SUCCESS && findUartRange(index, base, length);
  if (ok) {
    configurationIndex_ = index;
    UINT32 granularity = 0;
    // The length field counts the ports less one; the window maps them all.
    ioBase_ = static_cast<PUCHAR>(services_.MapWindow(ioWindow_, base, length + 1, &granularity));
    granularity_ = granularity ? granularity : 1;
    CARD_CONFIG_INFO config = configuration();
    ok = ioBase_ && services_.RequestConfiguration(client_, &config) == CERR_SUCCESS;
  }
  if (!ok) {
    trace_.error("InitPCMCIACard: Error - the card could not be configured");
    deregister();
    return false;
  }
  return true;
}

bool PcCardClient::findUartRange(uint8_t& index, uint32_t& base, uint32_t& length) {
  UINT32 count = 0;
  services_.GetParsedTuple(socket_, CISTPL_CFTABLE_ENTRY, nullptr, &count);
  if (count == 0) return false;
  std::vector<PARSED_CFTABLE> entries(count);
  if (services_.GetParsedTuple(socket_, CISTPL_CFTABLE_ENTRY, entries.data(), &count) != CERR_SUCCESS) return false;
  for (uint32_t candidate : kUartBases)
    for (const auto& entry : entries)
      for (int i = 0; i < entry.NumIOEntries && i < MAX_IO_RANGES; ++i)
        if (entry.IOBase[i] == candidate && entry.IOLength[i] > kMinimumLengthField) {
          index = entry.ConfigIndex;
          base = entry.IOBase[i];
          length = entry.IOLength[i];
          return true;
        }
  return false;
}

bool PcCardClient::restartConfiguration() {
  if (!client_) return false;
  for (int attempt = 0; attempt < kConfigurationAttempts; ++attempt) {
    CARD_CONFIG_INFO config = configuration();
    const STATUS status = services_.RequestConfiguration(client_, &config);
    if (status == CERR_SUCCESS) return true;
    trace_.error("RestartPCMCIACard : CardRequestConfiguration returned %u", status);
    environment_.sleep(kConfigurationRetryMs);
  }
  return false;
}

void PcCardClient::deregister() {
  CARD_CLIENT_HANDLE client = client_.exchange(nullptr);
  if (!client) return;
  // Deregistering releases the windows, the configuration and the interrupt.
  services_.DeregisterClient(client);
  std::lock_guard lock(attributeMutex_);
  attributeWindow_ = nullptr;
  attributeBase_ = nullptr;
  ioWindow_ = nullptr;
  ioBase_ = nullptr;
}

void PcCardClient::interrupt(DWORD_PTR context) {
  auto* self = reinterpret_cast<PcCardClient*>(context);
  if (self->handler_) self->handler_();
}

bool PcCardClient::requestInterrupt(std::function<void()> handler) {
  if (!client_) return false;
  handler_ = std::move(handler);
  return services_.RequestIRQ(client_, socket_, &PcCardClient::interrupt, reinterpret_cast<DWORD_PTR>(this)) ==
         CERR_SUCCESS;
}

void PcCardClient::releaseInterrupt() {
  if (client_) services_.ReleaseIRQ(client_, socket_);
}

void PcCardClient::reinit() {
  if (!client_) return;
  services_.SystemInit(client_);
  services_.SystemPower(CARD_SYSTEM_POWER_ON);
}

PUCHAR PcCardClient::attributeWindow() {
  if (attributeBase_) return attributeBase_;
  CARD_CLIENT_HANDLE client = client_;
  for (uint32_t waited = 0; !client && waited < kClientWaitMs; waited += 10) {
    // An insertion heard while the client registers: its handle comes next.
    environment_.sleep(10);
    client = client_;
  }
  if (!client) return nullptr;
  CARD_WINDOW_PARMS parms{socket_, WIN_ATTR_ATTRIBUTE, kAttributeWindowSize, kAccessSpeed};
  attributeWindow_ = services_.RequestWindow(client, &parms);
  if (!attributeWindow_) return nullptr;
  UINT32 granularity = 0;
  attributeBase_ = static_cast<PUCHAR>(services_.MapWindow(attributeWindow_, 0, kAttributeWindowSize, &granularity));
  attributeGranularity_ = granularity ? granularity : 1;
  return attributeBase_;
}

std::optional<uint8_t> PcCardClient::readAttribute(uint32_t offset) {
  std::lock_guard lock(attributeMutex_);
  PUCHAR base = attributeWindow();
  if (!base || offset >= kAttributeWindowSize) return std::nullopt;
  hdk::hw::AccessGuard guard;
  const uint8_t value = READ_PORT_UCHAR(base + offset * attributeGranularity_);
  if (guard.faulted()) return std::nullopt;
  return value;
}

bool PcCardClient::writeAttribute(uint32_t offset, uint8_t value) {
  std::lock_guard lock(attributeMutex_);
  PUCHAR base = attributeWindow();
  if (!base || offset >= kAttributeWindowSize) return false;
  hdk::hw::AccessGuard guard;
  WRITE_PORT_UCHAR(base + offset * attributeGranularity_, value);
  return !guard.faulted();
}

void PcCardClient::resetModem() {
  trace_.information("resetPelmox: Reseting device");
  writeAttribute(kModemResetPort, 0x55);
  writeAttribute(kModemResetPort, 0xAB);
  environment_.sleep(50);
  writeAttribute(kModemResetPort, 0xAA);
  environment_.sleep(1);
  readAttribute(kConfigurationStatus);
  environment_.sleep(1000);
}

CardIdentity PcCardClient::checkIdentity() {
  std::vector<uint8_t> octets(identityLength());
  for (size_t i = 0; i < octets.size(); ++i) {
    const auto octet = readAttribute(kIdentityOffset + 2 * static_cast<uint32_t>(i));
    if (!octet) {
      trace_.error("CIS: EXCEPTION_ACCESS_VIOLATION on reading");
      return CardIdentity::Unreadable;
    }
    octets[i] = *octet;
  }
  trace_.information("CIS: content");
  trace_.hexDump(octets);
  const CardIdentity identity = classifyIdentity(std::span<const uint8_t>(octets));
  switch (identity) {
    case CardIdentity::Recognised: trace_.information("CIS: Halcyon Deck recognized"); break;
    case CardIdentity::AllZero: trace_.information("CIS: all bytes zero"); break;
    default: trace_.information("CIS: not our device"); break;
  }
  return identity;
}

STATUS PcCardClient::callBack(CARD_EVENT event, CARD_SOCKET_HANDLE socket, PCARD_EVENT_PARMS parms) {
  if (!parms) return CERR_SUCCESS;  // nothing to tell whose event it is
  auto* self = reinterpret_cast<PcCardClient*>(parms->uClientData);
  self->trace_.information("CallBackFn 0x%X - 0x%X", event, static_cast<unsigned>(socket.uSocket));
  switch (event) {
    case CE_CARD_REMOVAL: self->onRemoval(socket); break;
    case CE_PM_SUSPEND: self->suspended_ = true; break;
    case CE_PM_RESUME: {
      self->resumed_ = true;
      self->suspended_ = false;
      if (self->insertedWhileSuspended_.exchange(false)) {
        std::lock_guard lock(self->eventsMutex_);
        if (self->events_.inserted) self->events_.inserted();
      }
      break;
    }
    case CE_CARD_INSERTION: self->onInsertion(socket, reinterpret_cast<const WCHAR*>(parms->Parm1)); break;
    default: break;
  }
  self->trace_.information("-CallBackFn");
  return CERR_SUCCESS;
}

void PcCardClient::onRemoval(CARD_SOCKET_HANDLE socket) {
  cardRemoved_ = true;
  resumed_ = false;
  CARD_STATUS status{};
  status.hSocket = socket;
  const STATUS result = services_.GetStatus(&status);
  if (result != CERR_SUCCESS) trace_.error("CallBackFn - CardGetStatus returned %u", result);
  const bool detected = result == CERR_SUCCESS && (status.fCardState & kCardDetect);
  std::lock_guard lock(eventsMutex_);
  if (events_.removed) events_.removed(detected);
}

void PcCardClient::onInsertion(CARD_SOCKET_HANDLE socket, const WCHAR* pnpId) {
  trace_.information("\r\n\tCard %d:%d - PNP Id = %s", socket.uSocket, socket.uFunction, narrow(pnpId).c_str());
  if (!pnpId || deviceId_ != std::u16string_view(pnpId)) {
    // Not the identity the installer recorded: ask the card itself.
    socket_ = socket;
    switch (checkIdentity()) {
      case CardIdentity::Recognised:
        trace_.information("CallBackFn - CIS matches our device; we do not remove driver.");
        return;
      case CardIdentity::AllZero:
        trace_.information("CallBackFn - CIS all zeros interpreted as low battery - ignoring insertion message.");
        return;
      case CardIdentity::Unreadable:
        // A card whose memory could not be read this time may well be the
        // jacket: the next insertion looks again, nothing is disabled.
        trace_.error("CallBackFn - CIS unreadable - ignoring insertion message.");
        return;
      case CardIdentity::Foreign: {
        std::lock_guard lock(eventsMutex_);
        if (events_.foreignCard) events_.foreignCard();
        break;
      }
    }
  }
  accept(socket);
}

void PcCardClient::accept(CARD_SOCKET_HANDLE socket) {
  socket_ = socket;
  cardRemoved_ = false;
  if (configuring_) {
    // The first insertion is the one the client waits for while it starts.
    gotSocket_->set();
    return;
  }
  if (suspended_) {
    insertedWhileSuspended_ = true;
    return;
  }
  std::lock_guard lock(eventsMutex_);
  if (events_.inserted) events_.inserted();
}

}  // namespace chanmux
