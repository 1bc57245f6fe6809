#include "CardServices.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "CardTuples.h"
#include "hdk/SlotPorts.h"
#include "hdk/CardServicesHost.h"
#include "hdk/PortSpace.h"
#include "sim/pccard/PcCardSocket.h"

namespace hdk::hw {
namespace {

using namespace std::chrono_literals;

// Configuration registers from the base, by their offsets in attribute memory.
constexpr uint32_t kOptionRegister = 0, kStatusRegister = 2, kPinRegister = 4, kCopyRegister = 6,
                   kExtendedStatusRegister = 8;
constexpr uint8_t COR_SRESET = 0x80;
// The largest windows a driver may ask for.
constexpr UINT32 kMaxIoWindow = 0x10000, kMaxAttributeWindow = 0x4000;
// While a card keeps its interrupt asserted after the routine returned, the
// routine runs again after this pause (a level-triggered line).
constexpr auto kLevelRetry = 1ms;

bool validSocket(CARD_SOCKET_HANDLE socket) { return socket.uSocket == 0 && socket.uFunction == 0; }

uintptr_t idOf(const void* handle) { return reinterpret_cast<uintptr_t>(handle); }

UINT16 maskBitOf(CARD_EVENT code) {
  switch (code) {
    case CE_CARD_INSERTION:
    case CE_CARD_REMOVAL: return EVENT_MASK_CARD_DETECT;
    case CE_PM_RESUME:
    case CE_PM_SUSPEND: return EVENT_MASK_POWER_MGMT;
    case CE_CARD_READY: return EVENT_MASK_CARD_READY;
    case CE_CARD_RESET: return EVENT_MASK_RESET_EVENTS;
    default: return 0;
  }
}

}  // namespace

CardServices& CardServices::instance() {
  // Never destroyed: clients may call in while the process exits.
  static CardServices* services = new CardServices();
  return *services;
}

void CardServices::host(std::shared_ptr<sim::PcCardSocket> socket) {
  std::shared_ptr<sim::PcCardSocket> previous;
  std::vector<PUCHAR> unmapped;
  {
    std::unique_lock lock(mutex_);
    if (socket == socket_) return;
    stopThreads(lock);
    previous = std::exchange(socket_, socket);
    for (auto& [id, window] : windows_)
      if (window.mapped) unmapped.push_back(std::exchange(window.mapped, nullptr));
    events_.clear();
    irqLevel_ = irqEdge_ = false;
    latchedChanges_ = 0;
    if (socket_) {
      eventThread_ = std::thread([this] { runEvents(); });
      interruptThread_ = std::thread([this] { runInterrupts(); });
    }
  }
  for (PUCHAR base : unmapped) unmapPorts(base);
  if (previous) {
    previous->setEventListener(nullptr);
    previous->setInterruptListener(nullptr);
  }
  if (!socket) return;
  sim::PcCardSocket* from = socket.get();
  socket->setEventListener([this, from](uint8_t event) { onSocketEvent(event, from); });
  socket->setInterruptListener([this, from](bool asserted) { onInterrupt(asserted, from); });
  // A card already in the slot arrives with the slot.
  if (socket->powered()) onSocketEvent(CE_CARD_INSERTION, from);
}

void CardServices::stopThreads(std::unique_lock<std::mutex>& lock) {
  if (!eventThread_.joinable()) return;
  stopping_ = true;
  eventsChanged_.notify_all();
  interruptChanged_.notify_all();
  std::thread events = std::move(eventThread_), interrupts = std::move(interruptThread_);
  lock.unlock();
  for (std::thread* thread : {&events, &interrupts}) {
    if (thread->get_id() == std::this_thread::get_id()) {
      thread->detach();  // unhosted from its own callback: it ends by itself
    } else {
      thread->join();
    }
  }
  lock.lock();
  stopping_ = false;
}

std::shared_ptr<sim::PcCardSocket> CardServices::slot() {
  std::lock_guard lock(mutex_);
  return socket_;
}

std::u16string CardServices::pnpIdOf(const sim::PcCardSocket& socket) {
  auto cis = socket.readCis();
  return cis ? cis::pnpId(*cis) : std::u16string();
}

void CardServices::onSocketEvent(uint8_t event, sim::PcCardSocket* from) {
  std::u16string pnpId = event == CE_CARD_INSERTION ? pnpIdOf(*from) : std::u16string();
  std::lock_guard lock(mutex_);
  if (socket_.get() != from) return;
  if (event == CE_CARD_INSERTION || event == CE_CARD_REMOVAL) latchedChanges_ |= EVENT_MASK_CARD_DETECT;
  queue(event, 0, std::move(pnpId));
  // A card that came in is powered and its READY line up.
  if (event == CE_CARD_INSERTION) {
    latchedChanges_ |= EVENT_MASK_CARD_READY;
    queue(CE_CARD_READY, 0);
  }
}

void CardServices::onInterrupt(bool asserted, sim::PcCardSocket* from) {
  std::lock_guard lock(mutex_);
  if (socket_.get() != from) return;
  if (asserted && !irqLevel_) irqEdge_ = true;
  irqLevel_ = asserted;
  interruptChanged_.notify_all();
}

bool CardServices::allows(const Client& client, CARD_EVENT code) {
  UINT16 bit = maskBitOf(code);
  return (client.eventMask & bit) && (!client.socketMask || (*client.socketMask & bit));
}

void CardServices::queue(CARD_EVENT code, uintptr_t target, std::u16string pnpId) {
  Event event{code, {}, std::move(pnpId)};
  for (auto& [id, client] : clients_) {
    if (target ? id != target : !allows(client, code)) continue;
    event.recipients.push_back(id);
    if (code == CE_CARD_INSERTION || code == CE_CARD_REMOVAL) client.toldOfCard = code == CE_CARD_INSERTION;
  }
  events_.push_back(std::move(event));
  eventsChanged_.notify_all();
}

void CardServices::runEvents() {
  std::unique_lock lock(mutex_);
  eventThreadId_ = std::this_thread::get_id();
  for (;;) {
    eventsChanged_.wait(lock, [&] { return stopping_ || !events_.empty(); });
    if (stopping_) return;
    Event event = std::move(events_.front());
    events_.pop_front();
    for (uintptr_t id : event.recipients) {
      auto it = clients_.find(id);
      if (it == clients_.end()) continue;  // deregistered since
      CLIENT_CALLBACK callback = it->second.callback;
      CARD_EVENT_PARMS parms{it->second.data, 0, 0};
      if (event.code == CE_CARD_INSERTION) parms.Parm1 = reinterpret_cast<DWORD_PTR>(event.pnpId.c_str());
      callingClient_ = id;
      lock.unlock();
      callback(event.code, CARD_SOCKET_HANDLE{0, 0}, &parms);
      lock.lock();
      callingClient_ = 0;
      idle_.notify_all();
      if (stopping_) return;
    }
  }
}

void CardServices::runInterrupts() {
  std::unique_lock lock(mutex_);
  interruptThreadId_ = std::this_thread::get_id();
  bool stillAsserted = false;
  for (;;) {
    if (stillAsserted) interruptChanged_.wait_for(lock, kLevelRetry, [&] { return stopping_ || irqEdge_; });
    interruptChanged_.wait(lock, [&] { return stopping_ || (isr_ && (irqEdge_ || irqLevel_)); });
    if (stopping_) return;
    irqEdge_ = false;
    CARD_ISR isr = isr_;
    DWORD_PTR context = isrContext_;
    inIsr_ = true;
    lock.unlock();
    isr(context);
    lock.lock();
    inIsr_ = false;
    idle_.notify_all();
    stillAsserted = irqLevel_ && !irqEdge_;
  }
}

void CardServices::waitIdle(std::unique_lock<std::mutex>& lock, uintptr_t client) {
  auto self = std::this_thread::get_id();
  idle_.wait(lock, [&] {
    bool inCallback = callingClient_ == client && self != eventThreadId_;
    bool inIsr = inIsr_ && interruptOwner_ == client && self != interruptThreadId_;
    return !inCallback && !inIsr;
  });
}

CardServices::Client* CardServices::clientOf(CARD_CLIENT_HANDLE handle) {
  auto it = clients_.find(idOf(handle));
  return it == clients_.end() ? nullptr : &it->second;
}

CARD_CLIENT_HANDLE CardServices::registerClient(CLIENT_CALLBACK callback, const CARD_REGISTER_PARMS* parms,
                                                STATUS& status) {
  if (!callback || !parms) {
    status = CERR_BAD_ARGS;
    return nullptr;
  }
  auto socket = slot();
  bool present = socket && socket->powered();
  std::u16string pnpId = present ? pnpIdOf(*socket) : std::u16string();
  std::lock_guard lock(mutex_);
  uintptr_t id = nextHandle_++;
  clients_[id] = Client{callback, parms->fAttributes, parms->fEventMask, std::nullopt, parms->uClientData, false};
  if (present && (parms->fEventMask & EVENT_MASK_CARD_DETECT)) queue(CE_CARD_INSERTION, id, std::move(pnpId));
  queue(CE_REGISTRATION_COMPLETE, id);
  status = CERR_SUCCESS;
  return reinterpret_cast<CARD_CLIENT_HANDLE>(id);
}

STATUS CardServices::deregisterClient(CARD_CLIENT_HANDLE handle) {
  std::vector<PUCHAR> unmapped;
  bool configured = false;
  {
    std::unique_lock lock(mutex_);
    uintptr_t id = idOf(handle);
    if (!clientOf(handle)) return CERR_BAD_HANDLE;
    clients_.erase(id);
    for (auto it = windows_.begin(); it != windows_.end();) {
      if (it->second.owner != id) {
        ++it;
        continue;
      }
      if (it->second.mapped) unmapped.push_back(it->second.mapped);
      it = windows_.erase(it);
    }
    if (exclusiveOwner_ == id) exclusiveOwner_.reset();
    if (configurationOwner_ == id) {
      configurationOwner_.reset();
      configured = true;
    }
    waitIdle(lock, id);
    if (interruptOwner_ == id) {
      interruptOwner_.reset();
      isr_ = nullptr;
    }
  }
  for (PUCHAR base : unmapped) unmapPorts(base);
  if (configured) unconfigure();
  return CERR_SUCCESS;
}

// Tuples ---------------------------------------------------------------------

STATUS CardServices::cisOf(CARD_SOCKET_HANDLE socketHandle, std::vector<uint8_t>& cis) {
  if (!validSocket(socketHandle)) return CERR_BAD_SOCKET;
  auto socket = slot();
  if (!socket || !socket->powered()) return CERR_NO_CARD;
  auto octets = socket->readCis();
  if (!octets) return CERR_READ_FAILURE;
  cis = std::move(*octets);
  return CERR_SUCCESS;
}

namespace {
// uFlags: the walk's position is valid.
constexpr UINT16 kPositionValid = 0x0001;
}  // namespace

STATUS CardServices::findFrom(CARD_TUPLE_PARMS* parms, size_t from) {
  std::vector<uint8_t> cis;
  if (STATUS status = cisOf(parms->hSocket, cis)) return status;
  auto tuple = cis::findTuple(cis, from, parms->uDesiredTuple, parms->fAttributes & TUPLE_RETURN_LINK);
  if (!tuple) return CERR_NO_MORE_ITEMS;
  parms->uFlags = kPositionValid;
  parms->uCISOffset = uint32_t(tuple->offset);
  parms->uLinkOffset = uint32_t(tuple->offset + 1);
  parms->uTupleCode = tuple->code;
  parms->uTupleLink = tuple->link;
  return CERR_SUCCESS;
}

STATUS CardServices::firstTuple(CARD_TUPLE_PARMS* parms) {
  if (!parms) return CERR_BAD_ARGS;
  return findFrom(parms, 0);
}

STATUS CardServices::nextTuple(CARD_TUPLE_PARMS* parms) {
  if (!parms) return CERR_BAD_ARGS;
  if (!(parms->uFlags & kPositionValid)) return CERR_BAD_ARGS;
  return findFrom(parms, size_t(parms->uCISOffset) + 2 + parms->uTupleLink);
}

STATUS CardServices::tupleData(CARD_DATA_PARMS* parms) {
  if (!parms) return CERR_BAD_ARGS;
  if (!(parms->uFlags & kPositionValid)) return CERR_BAD_ARGS;
  parms->uDataLen = 0;
  std::vector<uint8_t> cis;
  if (STATUS status = cisOf(parms->hSocket, cis)) return status;
  // The tuple at the position, as the card holds it now.
  auto tuple = cis::findTuple(cis, parms->uCISOffset, TUPLE_ANY, true);
  if (!tuple || tuple->offset != parms->uCISOffset) return CERR_BAD_ARGS;
  auto data = cis::dataOf(cis, *tuple);
  if (parms->uTupleOffset > data.size()) return CERR_BAD_OFFSET;
  size_t count = std::min<size_t>(data.size() - parms->uTupleOffset, parms->uBufLen);
  std::memcpy(reinterpret_cast<uint8_t*>(parms + 1), data.data() + parms->uTupleOffset, count);
  parms->uDataLen = UINT16(count);
  return CERR_SUCCESS;
}

STATUS CardServices::parsedTuple(CARD_SOCKET_HANDLE socket, UINT8 desired, void* buffer, UINT32* count) {
  if (!count || (!buffer && *count)) return CERR_BAD_ARGS;
  if (desired != CISTPL_CONFIG && desired != CISTPL_CFTABLE_ENTRY) return CERR_BAD_TYPE;
  std::vector<uint8_t> cis;
  if (STATUS status = cisOf(socket, cis)) return status;
  UINT32 room = *count;
  if (desired == CISTPL_CONFIG) {
    auto config = cis::parseConfig(cis);
    if (!config) return CERR_NO_MORE_ITEMS;
    *count = 1;
    if (room == 0) return buffer ? CERR_BAD_ARG_LENGTH : CERR_SUCCESS;
    *static_cast<PARSED_CONFIG*>(buffer) = *config;
    return CERR_SUCCESS;
  }
  auto table = cis::parseConfigTable(cis);
  *count = UINT32(table.size());
  if (!buffer) return CERR_SUCCESS;
  std::copy_n(table.begin(), std::min<size_t>(room, table.size()), static_cast<PARSED_CFTABLE*>(buffer));
  return table.size() > room ? CERR_BAD_ARG_LENGTH : CERR_SUCCESS;
}

// Masks and exclusive use ------------------------------------------------------

STATUS CardServices::requestExclusive(CARD_CLIENT_HANDLE handle, CARD_SOCKET_HANDLE socket) {
  std::lock_guard lock(mutex_);
  if (!clientOf(handle)) return CERR_BAD_HANDLE;
  if (!validSocket(socket)) return CERR_BAD_SOCKET;
  uintptr_t id = idOf(handle);
  if (exclusiveOwner_ && *exclusiveOwner_ != id) return CERR_IN_USE;
  exclusiveOwner_ = id;
  queue(CE_EXCLUSIVE_COMPLETE, id);
  return CERR_SUCCESS;
}

STATUS CardServices::releaseExclusive(CARD_CLIENT_HANDLE handle, CARD_SOCKET_HANDLE socket) {
  std::lock_guard lock(mutex_);
  if (!clientOf(handle)) return CERR_BAD_HANDLE;
  if (!validSocket(socket)) return CERR_BAD_SOCKET;
  if (exclusiveOwner_ != idOf(handle)) return CERR_BAD_ARGS;
  exclusiveOwner_.reset();
  return CERR_SUCCESS;
}

STATUS CardServices::requestSocketMask(CARD_CLIENT_HANDLE handle, CARD_SOCKET_HANDLE socket, UINT16 mask) {
  std::lock_guard lock(mutex_);
  Client* client = clientOf(handle);
  if (!client) return CERR_BAD_HANDLE;
  if (!validSocket(socket)) return CERR_BAD_SOCKET;
  if (client->socketMask) return CERR_IN_USE;
  client->socketMask = mask;
  return CERR_SUCCESS;
}

STATUS CardServices::releaseSocketMask(CARD_CLIENT_HANDLE handle, CARD_SOCKET_HANDLE socket) {
  std::lock_guard lock(mutex_);
  Client* client = clientOf(handle);
  if (!client) return CERR_BAD_HANDLE;
  if (!validSocket(socket)) return CERR_BAD_SOCKET;
  if (!client->socketMask) return CERR_BAD_ARGS;
  client->socketMask.reset();
  return CERR_SUCCESS;
}

STATUS CardServices::getEventMask(CARD_CLIENT_HANDLE handle, CARD_EVENT_MASK_PARMS* parms) {
  std::lock_guard lock(mutex_);
  Client* client = clientOf(handle);
  if (!client) return CERR_BAD_HANDLE;
  if (!parms) return CERR_BAD_ARGS;
  if (!(parms->fAttributes & EVENT_MASK_SOCKET)) {
    parms->fEventMask = client->eventMask;
    return CERR_SUCCESS;
  }
  if (!validSocket(parms->hSocket)) return CERR_BAD_SOCKET;
  if (!client->socketMask) return CERR_BAD_ARGS;
  parms->fEventMask = *client->socketMask;
  return CERR_SUCCESS;
}

STATUS CardServices::setEventMask(CARD_CLIENT_HANDLE handle, const CARD_EVENT_MASK_PARMS* parms) {
  std::lock_guard lock(mutex_);
  Client* client = clientOf(handle);
  if (!client) return CERR_BAD_HANDLE;
  if (!parms) return CERR_BAD_ARGS;
  if (!(parms->fAttributes & EVENT_MASK_SOCKET)) {
    client->eventMask = parms->fEventMask;
    return CERR_SUCCESS;
  }
  if (!validSocket(parms->hSocket)) return CERR_BAD_SOCKET;
  if (!client->socketMask) return CERR_BAD_ARGS;
  client->socketMask = parms->fEventMask;
  return CERR_SUCCESS;
}

// Configuration ----------------------------------------------------------------

std::optional<PARSED_CONFIG> CardServices::configRegisters(STATUS& status) {
  std::vector<uint8_t> cis;
  if ((status = cisOf(CARD_SOCKET_HANDLE{0, 0}, cis))) return std::nullopt;
  auto config = cis::parseConfig(cis);
  if (!config) status = CERR_UNSUPPORTED_SERVICE;
  return config;
}

STATUS CardServices::writeConfiguration(const CARD_CONFIG_INFO& config) {
  STATUS status;
  auto registers = configRegisters(status);
  if (!registers) return status;
  auto socket = slot();
  if (!socket) return CERR_NO_CARD;
  // The option register last: writing it switches the card to its I/O interface.
  const std::pair<UINT8, std::pair<uint32_t, UINT8>> writes[] = {
      {CFG_REGISTER_STATUS, {kStatusRegister, config.uStatusReg}},
      {CFG_REGISTER_PIN, {kPinRegister, config.uPinReg}},
      {CFG_REGISTER_COPY, {kCopyRegister, config.uCopyReg}},
      {CFG_REGISTER_EXSTATUS, {kExtendedStatusRegister, config.uExtStatusReg}},
      {CFG_REGISTER_CONFIG, {kOptionRegister, config.uConfigReg}},
  };
  for (const auto& [bit, write] : writes) {
    if (!(config.fRegisters & bit) || !(registers->RegMask & bit)) continue;
    if (!socket->writeAttribute(registers->ConfigBase + write.first, write.second)) return CERR_WRITE_FAILURE;
  }
  return CERR_SUCCESS;
}

void CardServices::unconfigure() {
  STATUS status;
  auto registers = configRegisters(status);
  auto socket = slot();
  if (registers && socket) socket->writeAttribute(registers->ConfigBase + kOptionRegister, 0);
}

STATUS CardServices::requestConfiguration(CARD_CLIENT_HANDLE handle, const CARD_CONFIG_INFO* config) {
  {
    std::lock_guard lock(mutex_);
    if (!clientOf(handle)) return CERR_BAD_HANDLE;
    if (!config) return CERR_BAD_ARGS;
    if (!validSocket(config->hSocket)) return CERR_BAD_SOCKET;
    if (configurationOwner_ && *configurationOwner_ != idOf(handle)) return CERR_CONFIGURATION_LOCKED;
    if (config->uVcc != 50 && config->uVcc != 33) return CERR_BAD_VCC;
    for (UINT8 vpp : {config->uVpp1, config->uVpp2})
      if (vpp != 0 && vpp != 50 && vpp != 120) return CERR_BAD_VPP;
    if (config->fInterfaceType != CFG_IFACE_MEMORY && config->fInterfaceType != CFG_IFACE_MEMORY_IO)
      return CERR_BAD_TYPE;
  }
  if (STATUS status = writeConfiguration(*config)) return status;
  std::lock_guard lock(mutex_);
  if (!clientOf(handle)) return CERR_BAD_HANDLE;  // deregistered meanwhile
  configurationOwner_ = idOf(handle);
  configuration_ = *config;
  return CERR_SUCCESS;
}

STATUS CardServices::releaseConfiguration(CARD_CLIENT_HANDLE handle, CARD_SOCKET_HANDLE socket) {
  {
    std::lock_guard lock(mutex_);
    if (!clientOf(handle)) return CERR_BAD_HANDLE;
    if (!validSocket(socket)) return CERR_BAD_SOCKET;
    if (configurationOwner_ != idOf(handle)) return CERR_BAD_HANDLE;
    configurationOwner_.reset();
  }
  unconfigure();
  return CERR_SUCCESS;
}

STATUS CardServices::accessConfigurationRegister(CARD_CLIENT_HANDLE handle, CARD_SOCKET_HANDLE socketHandle,
                                                 UINT8 readWrite, UINT8 offset, UINT8* value) {
  {
    std::lock_guard lock(mutex_);
    if (!clientOf(handle)) return CERR_BAD_HANDLE;
  }
  if (!value || (readWrite != CARD_FCR_READ && readWrite != CARD_FCR_WRITE)) return CERR_BAD_ARGS;
  if (!validSocket(socketHandle)) return CERR_BAD_SOCKET;
  STATUS status;
  auto registers = configRegisters(status);
  if (!registers) return status;
  auto socket = slot();
  if (!socket) return CERR_NO_CARD;
  uint32_t address = registers->ConfigBase + offset;
  if (readWrite == CARD_FCR_WRITE) return socket->writeAttribute(address, *value) ? CERR_SUCCESS : CERR_WRITE_FAILURE;
  auto read = socket->readAttribute(address);
  if (!read) return CERR_READ_FAILURE;
  *value = *read;
  return CERR_SUCCESS;
}

STATUS CardServices::resetFunction(CARD_CLIENT_HANDLE handle, CARD_SOCKET_HANDLE socketHandle) {
  std::optional<CARD_CONFIG_INFO> held;
  {
    std::lock_guard lock(mutex_);
    if (!clientOf(handle)) return CERR_BAD_HANDLE;
    if (!validSocket(socketHandle)) return CERR_BAD_SOCKET;
    if (configurationOwner_) held = configuration_;
  }
  STATUS status;
  auto registers = configRegisters(status);
  if (!registers) return status;
  auto socket = slot();
  if (!socket || !socket->writeAttribute(registers->ConfigBase + kOptionRegister, COR_SRESET) ||
      !socket->writeAttribute(registers->ConfigBase + kOptionRegister, 0))
    return CERR_WRITE_FAILURE;
  if (held && (status = writeConfiguration(*held))) return status;
  std::lock_guard lock(mutex_);
  queue(CE_CARD_RESET, 0);
  queue(CE_RESET_COMPLETE, idOf(handle));
  return CERR_SUCCESS;
}

// Windows ------------------------------------------------------------------------

CARD_WINDOW_HANDLE CardServices::requestWindow(CARD_CLIENT_HANDLE handle, const CARD_WINDOW_PARMS* parms,
                                               STATUS& status) {
  std::lock_guard lock(mutex_);
  status = CERR_SUCCESS;
  if (!clientOf(handle)) status = CERR_BAD_HANDLE;
  else if (!parms) status = CERR_BAD_ARGS;
  else if (!validSocket(parms->hSocket)) status = CERR_BAD_SOCKET;
  else if (!(parms->fAttributes & (WIN_ATTR_IO_SPACE | WIN_ATTR_ATTRIBUTE))) status = CERR_BAD_ATTRIBUTE;
  else if (parms->uWindowSize == 0 ||
           parms->uWindowSize > ((parms->fAttributes & WIN_ATTR_IO_SPACE) ? kMaxIoWindow : kMaxAttributeWindow))
    status = CERR_BAD_SIZE;
  if (status) return nullptr;
  uintptr_t id = nextHandle_++;
  windows_[id] = Window{idOf(handle), parms->fAttributes, parms->uWindowSize, parms->fAccessSpeed, nullptr};
  return reinterpret_cast<CARD_WINDOW_HANDLE>(id);
}

STATUS CardServices::releaseWindow(CARD_WINDOW_HANDLE handle) {
  PUCHAR mapped;
  {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(idOf(handle));
    if (it == windows_.end()) return CERR_BAD_WINDOW;
    mapped = it->second.mapped;
    windows_.erase(it);
  }
  if (mapped) unmapPorts(mapped);
  return CERR_SUCCESS;
}

STATUS CardServices::modifyWindow(CARD_WINDOW_HANDLE handle, UINT16 attributes, UINT8 speed) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(idOf(handle));
  if (it == windows_.end()) return CERR_BAD_WINDOW;
  // The space of a window stays what it was requested as.
  if ((attributes ^ it->second.attributes) & (WIN_ATTR_IO_SPACE | WIN_ATTR_ATTRIBUTE)) return CERR_BAD_ATTRIBUTE;
  it->second.attributes = attributes;
  it->second.speed = speed;
  return CERR_SUCCESS;
}

void* CardServices::mapWindow(CARD_WINDOW_HANDLE handle, UINT32 cardAddress, UINT32 size, UINT32* granularity,
                              STATUS& status) {
  std::unique_lock lock(mutex_);
  auto it = windows_.find(idOf(handle));
  if (it == windows_.end()) {
    status = CERR_BAD_WINDOW;
    return nullptr;
  }
  if (size == 0 || size > it->second.size) {
    status = CERR_BAD_SIZE;
    return nullptr;
  }
  if (!socket_) {
    status = CERR_NO_CARD;
    return nullptr;
  }
  auto space = (it->second.attributes & WIN_ATTR_IO_SPACE) ? SlotPorts::Space::Io : SlotPorts::Space::Attribute;
  PUCHAR previous = std::exchange(it->second.mapped, nullptr);
  // The whole window is mapped from the card address, whatever part the driver means to use.
  PUCHAR mapped = mapPorts(cardAddress, it->second.size, 1, std::make_shared<SlotPorts>(socket_, space));
  it->second.mapped = mapped;
  lock.unlock();
  if (previous) unmapPorts(previous);
  if (!mapped) {
    status = CERR_OUT_OF_RESOURCE;
    return nullptr;
  }
  if (granularity) *granularity = 1;
  status = CERR_SUCCESS;
  return mapped;
}

// Status, interrupt, power ---------------------------------------------------------

STATUS CardServices::getStatus(CARD_STATUS* status) {
  if (!status) return CERR_BAD_ARGS;
  if (!validSocket(status->hSocket)) return CERR_BAD_SOCKET;
  auto socket = slot();
  status->fCardState = 0;
  if (socket && socket->cardDetected()) status->fCardState |= EVENT_MASK_CARD_DETECT;
  if (socket && socket->powered()) status->fCardState |= EVENT_MASK_CARD_READY;
  std::lock_guard lock(mutex_);
  status->fSocketState = std::exchange(latchedChanges_, 0);
  return CERR_SUCCESS;
}

STATUS CardServices::requestIrq(CARD_CLIENT_HANDLE handle, CARD_SOCKET_HANDLE socket, CARD_ISR isr,
                                DWORD_PTR context) {
  std::lock_guard lock(mutex_);
  if (!clientOf(handle)) return CERR_BAD_HANDLE;
  if (!validSocket(socket)) return CERR_BAD_SOCKET;
  if (!isr) return CERR_BAD_ARGS;
  if (interruptOwner_ && *interruptOwner_ != idOf(handle)) return CERR_IN_USE;
  interruptOwner_ = idOf(handle);
  isr_ = isr;
  isrContext_ = context;
  // A card that already asserts its interrupt is served at once.
  if (irqLevel_) irqEdge_ = true;
  interruptChanged_.notify_all();
  return CERR_SUCCESS;
}

STATUS CardServices::releaseIrq(CARD_CLIENT_HANDLE handle, CARD_SOCKET_HANDLE socket) {
  std::unique_lock lock(mutex_);
  if (!clientOf(handle)) return CERR_BAD_HANDLE;
  if (!validSocket(socket)) return CERR_BAD_SOCKET;
  if (interruptOwner_ != idOf(handle)) return CERR_BAD_IRQ;
  waitIdle(lock, idOf(handle));
  interruptOwner_.reset();
  isr_ = nullptr;
  return CERR_SUCCESS;
}

STATUS CardServices::systemPower(UINT32 state) { return state == CARD_SYSTEM_POWER_ON ? CERR_SUCCESS : CERR_BAD_ARGS; }

STATUS CardServices::systemInit(CARD_CLIENT_HANDLE handle) {
  auto socket = slot();
  bool present = socket && socket->powered();
  std::u16string pnpId = present ? pnpIdOf(*socket) : std::u16string();
  std::lock_guard lock(mutex_);
  Client* client = clientOf(handle);
  if (!client) return CERR_BAD_HANDLE;
  if (!(client->eventMask & EVENT_MASK_CARD_DETECT) || present == client->toldOfCard) return CERR_SUCCESS;
  queue(present ? CE_CARD_INSERTION : CE_CARD_REMOVAL, idOf(handle), std::move(pnpId));
  return CERR_SUCCESS;
}

void hostCardServices(std::shared_ptr<sim::PcCardSocket> socket) { CardServices::instance().host(std::move(socket)); }

}  // namespace hdk::hw
