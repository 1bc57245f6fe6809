// The platform's Card Services for the handheld's one slot: clients and their
// events, tuples, windows, the card's configuration and its interrupt. One per
// process, serving the socket that the process hosts; the extern "C" entries
// of win32/pcmcia.h call it.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "win32/pcmcia.h"

namespace hdk::sim {
class PcCardSocket;
}

namespace hdk::hw {

class CardServices {
 public:
  static CardServices& instance();

  // Serves `socket` from now on (null: none, the slot is then empty).
  void host(std::shared_ptr<sim::PcCardSocket> socket);

  CARD_CLIENT_HANDLE registerClient(CLIENT_CALLBACK callback, const CARD_REGISTER_PARMS* parms, STATUS& status);
  STATUS deregisterClient(CARD_CLIENT_HANDLE client);

  STATUS firstTuple(CARD_TUPLE_PARMS* parms);
  STATUS nextTuple(CARD_TUPLE_PARMS* parms);
  STATUS tupleData(CARD_DATA_PARMS* parms);
  STATUS parsedTuple(CARD_SOCKET_HANDLE socket, UINT8 desired, void* buffer, UINT32* count);

  STATUS requestExclusive(CARD_CLIENT_HANDLE client, CARD_SOCKET_HANDLE socket);
  STATUS releaseExclusive(CARD_CLIENT_HANDLE client, CARD_SOCKET_HANDLE socket);
  STATUS requestSocketMask(CARD_CLIENT_HANDLE client, CARD_SOCKET_HANDLE socket, UINT16 mask);
  STATUS releaseSocketMask(CARD_CLIENT_HANDLE client, CARD_SOCKET_HANDLE socket);
  STATUS getEventMask(CARD_CLIENT_HANDLE client, CARD_EVENT_MASK_PARMS* parms);
  STATUS setEventMask(CARD_CLIENT_HANDLE client, const CARD_EVENT_MASK_PARMS* parms);

  STATUS resetFunction(CARD_CLIENT_HANDLE client, CARD_SOCKET_HANDLE socket);

  CARD_WINDOW_HANDLE requestWindow(CARD_CLIENT_HANDLE client, const CARD_WINDOW_PARMS* parms, STATUS& status);
  STATUS releaseWindow(CARD_WINDOW_HANDLE window);
  STATUS modifyWindow(CARD_WINDOW_HANDLE window, UINT16 attributes, UINT8 speed);
  void* mapWindow(CARD_WINDOW_HANDLE window, UINT32 cardAddress, UINT32 size, UINT32* granularity, STATUS& status);

  STATUS getStatus(CARD_STATUS* status);

  STATUS requestIrq(CARD_CLIENT_HANDLE client, CARD_SOCKET_HANDLE socket, CARD_ISR isr, DWORD_PTR context);
  STATUS releaseIrq(CARD_CLIENT_HANDLE client, CARD_SOCKET_HANDLE socket);

  STATUS requestConfiguration(CARD_CLIENT_HANDLE client, const CARD_CONFIG_INFO* config);
  STATUS releaseConfiguration(CARD_CLIENT_HANDLE client, CARD_SOCKET_HANDLE socket);
  STATUS accessConfigurationRegister(CARD_CLIENT_HANDLE client, CARD_SOCKET_HANDLE socket, UINT8 readWrite,
                                     UINT8 offset, UINT8* value);

  STATUS systemPower(UINT32 state);
  STATUS systemInit(CARD_CLIENT_HANDLE client);

 private:
  struct Client {
    CLIENT_CALLBACK callback = nullptr;
    UINT16 attributes = 0;
    UINT16 eventMask = 0;
    std::optional<UINT16> socketMask;
    DWORD_PTR data = 0;
    bool toldOfCard = false;  // the last card event queued for it was an insertion
  };
  struct Window {
    uintptr_t owner = 0;
    UINT16 attributes = 0;
    UINT32 size = 0;
    UINT8 speed = 0;
    PUCHAR mapped = nullptr;
  };
  struct Event {
    CARD_EVENT code = 0;
    std::vector<uintptr_t> recipients;  // the clients it was for when it happened
    std::u16string pnpId;
  };

  CardServices() = default;
  void onSocketEvent(uint8_t event, sim::PcCardSocket* from);
  void onInterrupt(bool asserted, sim::PcCardSocket* from);
  void runEvents();
  void runInterrupts();
  void stopThreads(std::unique_lock<std::mutex>& lock);

  // No lock of Card Services is held while the card is accessed: the card's
  // interrupt line calls back into them from inside register accesses.
  std::shared_ptr<sim::PcCardSocket> slot();
  static std::u16string pnpIdOf(const sim::PcCardSocket& socket);
  STATUS cisOf(CARD_SOCKET_HANDLE socket, std::vector<uint8_t>& cis);
  STATUS findFrom(CARD_TUPLE_PARMS* parms, size_t from);
  std::optional<PARSED_CONFIG> configRegisters(STATUS& status);
  STATUS writeConfiguration(const CARD_CONFIG_INFO& config);
  void unconfigure();

  // Under the lock.
  Client* clientOf(CARD_CLIENT_HANDLE handle);
  void queue(CARD_EVENT code, uintptr_t target, std::u16string pnpId = {});
  static bool allows(const Client& client, CARD_EVENT code);
  // Waits until no callback or interrupt routine of `client` runs, unless it
  // is this thread's.
  void waitIdle(std::unique_lock<std::mutex>& lock, uintptr_t client);

  std::mutex mutex_;
  std::condition_variable eventsChanged_, interruptChanged_, idle_;
  std::shared_ptr<sim::PcCardSocket> socket_;
  std::map<uintptr_t, Client> clients_;
  std::map<uintptr_t, Window> windows_;
  uintptr_t nextHandle_ = 1;
  std::optional<uintptr_t> exclusiveOwner_, configurationOwner_, interruptOwner_;
  CARD_CONFIG_INFO configuration_{};
  CARD_ISR isr_ = nullptr;
  DWORD_PTR isrContext_ = 0;
  bool irqLevel_ = false, irqEdge_ = false;
  UINT16 latchedChanges_ = 0;

  std::deque<Event> events_;
  uintptr_t callingClient_ = 0;
  std::thread::id eventThreadId_, interruptThreadId_;
  bool inIsr_ = false;
  bool stopping_ = false;
  std::thread eventThread_, interruptThread_;
};

}  // namespace hdk::hw
