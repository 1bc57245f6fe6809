#include "hdk/CardDriverLoader.h"

#include <utility>

#include "DeviceManager.h"
#include "hdk/JacketManager.h"
#include "win32/kernel.h"
#include "win32/registry.h"

namespace hdk::hw {
namespace {

// The platform's own key for a modem card met without a key of its own.
constexpr char16_t kModemCardKey[] = u"Drivers\\PCMCIA\\Modem";
constexpr UINT8 kSerialFunction = 0x02;  // TPLFID_FUNCTION_SERIAL

bool keyExists(const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Whether the card in the slot says it is a serial (modem) card.
bool modemCardInSlot() {
  CARD_TUPLE_PARMS tuple{};
  tuple.uDesiredTuple = CISTPL_FUNCID;
  if (CardGetFirstTuple(&tuple) != CERR_SUCCESS) return false;
  struct {
    CARD_DATA_PARMS parms;
    UINT8 data[2];
  } function{};
  function.parms.hSocket = tuple.hSocket;
  function.parms.uDesiredTuple = CISTPL_FUNCID;
  function.parms.uFlags = tuple.uFlags;
  function.parms.uLinkOffset = tuple.uLinkOffset;
  function.parms.uCISOffset = tuple.uCISOffset;
  function.parms.uBufLen = sizeof function.data;
  return CardGetTupleData(&function.parms) == CERR_SUCCESS && function.parms.uDataLen >= 1 &&
         function.data[0] == kSerialFunction;
}

}  // namespace

CardDriverLoader::CardDriverLoader(devices::DeviceManager& manager, std::u16string companionPnpId,
                                   std::u16string companionKey)
    : manager_(manager), companionPnpId_(std::move(companionPnpId)), companionKey_(std::move(companionKey)) {
  slotChanged_ = CreateEventW(nullptr, FALSE, FALSE, kSlotChangedEvent);
  worker_ = std::thread([this] { run(); });
  CARD_REGISTER_PARMS parms{CLIENT_ATTR_IO_DRIVER, EVENT_MASK_CARD_DETECT | EVENT_MASK_POWER_MGMT,
                            reinterpret_cast<DWORD_PTR>(this)};
  client_ = CardRegisterClient(&CardDriverLoader::onCardEvent, &parms);
}

CardDriverLoader::~CardDriverLoader() {
  if (client_) CardDeregisterClient(client_);
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  worker_.join();
  unload();
  if (slotChanged_) CloseHandle(slotChanged_);
}

STATUS CardDriverLoader::onCardEvent(CARD_EVENT event, CARD_SOCKET_HANDLE, PCARD_EVENT_PARMS parms) {
  if (!parms) return CERR_BAD_ARGS;
  auto* self = reinterpret_cast<CardDriverLoader*>(parms->uClientData);
  std::lock_guard lock(self->mutex_);
  switch (event) {
    case CE_PM_SUSPEND: self->suspended_ = true; return CERR_SUCCESS;
    case CE_PM_RESUME:
      self->suspended_ = false;
      self->work_.emplace_back(Work::UnloadIfEmpty, u"");
      break;
    case CE_CARD_REMOVAL:
      if (self->suspended_) return CERR_SUCCESS;  // the probe after a resume
      self->work_.emplace_back(Work::Unload, u"");
      break;
    case CE_CARD_INSERTION: {
      std::u16string pnpId = reinterpret_cast<const WCHAR*>(parms->Parm1);
      // A card without an identity has no key.
      self->work_.emplace_back(pnpId.empty() ? Work::Unload : Work::Load, std::move(pnpId));
      break;
    }
    default: return CERR_SUCCESS;
  }
  self->changed_.notify_all();
  return CERR_SUCCESS;
}

void CardDriverLoader::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !work_.empty(); });
    if (stopping_) return;
    auto [work, pnpId] = std::move(work_.front());
    work_.pop_front();
    if (work == Work::Load && (loaded_ || companion_) && pnpId == loadedPnpId_)
      continue;  // the same card back after a resume
    lock.unlock();
    if (work == Work::UnloadIfEmpty) {
      CARD_STATUS status{{0, 0}, 0, 0};
      if (CardGetStatus(&status) != CERR_SUCCESS || !(status.fCardState & EVENT_MASK_CARD_DETECT)) unload();
    } else {
      unload();
    }
    if (work == Work::Load) {
      // A card without a key, or whose key names no loadable driver, stays without one.
      const std::u16string key = u"Drivers\\PCMCIA\\" + pnpId;
      HANDLE device = manager_.activateDevice(key, pnpId);
      // A card without a key of its own is detected as the handheld detects
      // a card met for the first time: a modem card gets the platform's
      // serial driver (the key is deleted to have the card taken anew).
      if (!device && !keyExists(key) && keyExists(kModemCardKey) && modemCardInSlot())
        device = manager_.activateDevice(kModemCardKey, pnpId);
      lock.lock();
      loaded_ = device;
      loadedPnpId_ = device ? pnpId : std::u16string();
      if (!companion_ && !companionKey_.empty() && pnpId == companionPnpId_) {
        std::u16string key = companionKey_;
        lock.unlock();
        HANDLE companion = manager_.activateDevice(key, {}, true);
        lock.lock();
        companion_ = companion;
        // The card's own driver may have failed; the card is still in.
        if (!loaded_ && companion_) loadedPnpId_ = pnpId;
      }
      announceSlotChange();
      continue;
    }
    announceSlotChange();
    lock.lock();
  }
}

void CardDriverLoader::announceSlotChange() {
  // The jacket manager runs the jacket's installer only once the card's
  // drivers are in place.
  if (slotChanged_) SetEvent(slotChanged_);
}

void CardDriverLoader::unload() {
  HANDLE device, companion;
  {
    std::lock_guard lock(mutex_);
    device = std::exchange(loaded_, nullptr);
    companion = std::exchange(companion_, nullptr);
    loadedPnpId_.clear();
  }
  if (companion) manager_.deactivateDevice(companion);
  if (device) manager_.deactivateDevice(device);
}

}  // namespace hdk::hw
