#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "DeviceManager.h"
#include "TempDevice.h"
#include "hdk/JacketHardware.h"
#include "hdk/PortSpace.h"
#include "hdk/SimulatedJacket.h"
#include "sim/pccard/CardImages.h"
#include "win32/errors.h"
#include "win32/modules.h"
#include "win32/pcmcia.h"

using namespace std::chrono_literals;

namespace {

// What a client heard, in order.
class Events {
 public:
  static STATUS callback(CARD_EVENT event, CARD_SOCKET_HANDLE, PCARD_EVENT_PARMS parms) {
    auto* self = reinterpret_cast<Events*>(parms->uClientData);
    std::lock_guard lock(self->mutex_);
    self->codes_.push_back(event);
    if (event == CE_CARD_INSERTION) self->pnpId_ = reinterpret_cast<const WCHAR*>(parms->Parm1);
    self->changed_.notify_all();
    return CERR_SUCCESS;
  }

  // Waits (bounded) until `count` events arrived; returns them all.
  std::vector<CARD_EVENT> waitFor(size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 10s, [&] { return codes_.size() >= count; });
    return codes_;
  }
  std::u16string pnpId() {
    std::lock_guard lock(mutex_);
    return pnpId_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<CARD_EVENT> codes_;
  std::u16string pnpId_;
};

// The 25 entries bound by name, as a driver binds them.
struct Services {
  explicit Services(HMODULE library) : library(library) {}
  template <class Entry>
  Entry bind(const char* name) {
    auto address = reinterpret_cast<Entry>(GetProcAddress(library, name));
    if (!address) ADD_FAILURE() << name;
    return address;
  }
  HMODULE library;
  PFN_CardRegisterClient registerClient = bind<PFN_CardRegisterClient>("CardRegisterClient");
  PFN_CardDeregisterClient deregisterClient = bind<PFN_CardDeregisterClient>("CardDeregisterClient");
  PFN_CardGetFirstTuple firstTuple = bind<PFN_CardGetFirstTuple>("CardGetFirstTuple");
  PFN_CardGetNextTuple nextTuple = bind<PFN_CardGetNextTuple>("CardGetNextTuple");
  PFN_CardGetTupleData tupleData = bind<PFN_CardGetTupleData>("CardGetTupleData");
  PFN_CardGetParsedTuple parsedTuple = bind<PFN_CardGetParsedTuple>("CardGetParsedTuple");
  PFN_CardRequestExclusive requestExclusive = bind<PFN_CardRequestExclusive>("CardRequestExclusive");
  PFN_CardReleaseExclusive releaseExclusive = bind<PFN_CardReleaseExclusive>("CardReleaseExclusive");
  PFN_CardRequestSocketMask requestSocketMask = bind<PFN_CardRequestSocketMask>("CardRequestSocketMask");
  PFN_CardReleaseSocketMask releaseSocketMask = bind<PFN_CardReleaseSocketMask>("CardReleaseSocketMask");
  PFN_CardGetEventMask getEventMask = bind<PFN_CardGetEventMask>("CardGetEventMask");
  PFN_CardSetEventMask setEventMask = bind<PFN_CardSetEventMask>("CardSetEventMask");
  PFN_CardResetFunction resetFunction = bind<PFN_CardResetFunction>("CardResetFunction");
  PFN_CardRequestWindow requestWindow = bind<PFN_CardRequestWindow>("CardRequestWindow");
  PFN_CardReleaseWindow releaseWindow = bind<PFN_CardReleaseWindow>("CardReleaseWindow");
  PFN_CardModifyWindow modifyWindow = bind<PFN_CardModifyWindow>("CardModifyWindow");
  PFN_CardMapWindow mapWindow = bind<PFN_CardMapWindow>("CardMapWindow");
  PFN_CardGetStatus getStatus = bind<PFN_CardGetStatus>("CardGetStatus");
  PFN_CardRequestIRQ requestIrq = bind<PFN_CardRequestIRQ>("CardRequestIRQ");
  PFN_CardReleaseIRQ releaseIrq = bind<PFN_CardReleaseIRQ>("CardReleaseIRQ");
  PFN_CardRequestConfiguration requestConfiguration = bind<PFN_CardRequestConfiguration>("CardRequestConfiguration");
  PFN_CardReleaseConfiguration releaseConfiguration = bind<PFN_CardReleaseConfiguration>("CardReleaseConfiguration");
  PFN_CardAccessConfigurationRegister accessConfigurationRegister =
      bind<PFN_CardAccessConfigurationRegister>("CardAccessConfigurationRegister");
  PFN_CardSystemPower systemPower = bind<PFN_CardSystemPower>("CardSystemPower");
  PFN_CardSystemInit systemInit = bind<PFN_CardSystemInit>("CardSystemInit");
};

constexpr CARD_SOCKET_HANDLE kSocket{0, 0};

// The configuration a driver of the jacket's UART asks for.
CARD_CONFIG_INFO uartConfiguration(UINT8 index) {
  CARD_CONFIG_INFO config{};
  config.hSocket = kSocket;
  config.fAttributes = 0x0102;
  config.fInterfaceType = CFG_IFACE_MEMORY_IO;
  config.uVcc = 50;
  config.fRegisters = CFG_REGISTER_CONFIG | CFG_REGISTER_STATUS;
  config.uConfigReg = index;
  config.uStatusReg = 0x29;
  return config;
}

// Received octets gathered by the interrupt routine.
struct Receiver {
  static void isr(DWORD_PTR context) {
    auto* self = reinterpret_cast<Receiver*>(context);
    ++self->calls;
    hdk::hw::AccessGuard guard;
    // IIR bit 0 clear: a source is pending; drain the receiver, read LSR and MSR for the others.
    while (!(READ_PORT_UCHAR(self->base + 2) & 0x01)) {
      while (READ_PORT_UCHAR(self->base + 5) & 0x01) {
        std::lock_guard lock(self->mutex);
        self->heard += char(READ_PORT_UCHAR(self->base));
      }
      READ_PORT_UCHAR(self->base + 6);
      if (guard.faulted()) return;
    }
  }
  std::string text() {
    std::lock_guard lock(mutex);
    return heard;
  }
  PUCHAR base = nullptr;
  std::mutex mutex;
  std::string heard;
  std::atomic<int> calls{0};
};

class CardServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto windows = device_.path() / "fs" / "Windows";
    std::filesystem::create_directories(windows);
    std::filesystem::copy_file(PCMCIA_PATH, windows / "pcmcia.dll");
    std::filesystem::copy_file(HOSTUTIL_PATH, windows / "hostutil.dll");
    library_ = LoadLibraryW(u"pcmcia.dll");
    ASSERT_NE(library_, nullptr);
    cs_ = std::make_unique<Services>(library_);
    hdk::devices::DeviceManager::host();
    jacket_ = std::make_shared<hdk::hw::SimulatedJacket>(clock_);
    control_ = hdk::hw::hostJacket(jacket_);
    ASSERT_NE(control_, nullptr);
  }
  void TearDown() override {
    for (CARD_CLIENT_HANDLE client : clients_) cs_->deregisterClient(client);
    hdk::hw::unhostJacket(control_);
    hdk::devices::DeviceManager::shutdownHost();
    jacket_.reset();
    cs_.reset();
    if (library_) FreeLibrary(library_);
  }

  Events& newEvents() { return heard_.emplace_back(); }
  // An interrupt routine's context stays registered until TearDown.
  Receiver& newReceiver() { return receivers_.emplace_back(); }

  CARD_CLIENT_HANDLE registerClient(Events& events, UINT16 mask = 0xFFFF) {
    CARD_REGISTER_PARMS parms{0x1C, mask, reinterpret_cast<DWORD_PTR>(&events)};
    CARD_CLIENT_HANDLE client = cs_->registerClient(&Events::callback, &parms);
    if (client) clients_.push_back(client);
    return client;
  }

  // The UART's window mapped and the card configured with the entry at 0x3F8.
  PUCHAR startUart(CARD_CLIENT_HANDLE client) {
    CARD_WINDOW_PARMS window{kSocket, WIN_ATTR_IO_SPACE, 16, 0x80};
    CARD_WINDOW_HANDLE handle = cs_->requestWindow(client, &window);
    EXPECT_NE(handle, nullptr);
    UINT32 granularity = 0;
    auto base = static_cast<PUCHAR>(cs_->mapWindow(handle, 0x3F8, 8, &granularity));
    EXPECT_EQ(granularity, 1u);
    CARD_CONFIG_INFO config = uartConfiguration(hdk::sim::kJacketConfigurationIndex);
    EXPECT_EQ(cs_->requestConfiguration(client, &config), CERR_SUCCESS);
    return base;
  }

  // Runs the line until `done` holds (bounded); the interrupt thread keeps real time.
  template <class Done>
  bool runUntil(Done done) {
    for (int step = 0; step < 3000 && !done(); ++step) {
      clock_.advance(200us);
      std::this_thread::sleep_for(200us);
    }
    return done();
  }

  hdk::testing::TempDevice device_;
  HMODULE library_ = nullptr;
  std::unique_ptr<Services> cs_;
  hdk::sim::ManualClock clock_;
  std::shared_ptr<hdk::hw::SimulatedJacket> jacket_;
  HANDLE control_ = nullptr;
  // Outlive the clients, which are deregistered in TearDown.
  std::list<Events> heard_;
  std::list<Receiver> receivers_;
  std::vector<CARD_CLIENT_HANDLE> clients_;
};

TEST_F(CardServicesTest, ARegisteredClientHearsOfTheJacketWithItsPnpId) {
  Events& events = newEvents();
  ASSERT_NE(registerClient(events), nullptr);
  EXPECT_EQ(events.waitFor(2), (std::vector<CARD_EVENT>{CE_CARD_INSERTION, CE_REGISTRATION_COMPLETE}));
  EXPECT_EQ(events.pnpId(), u"Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70");

  CARD_STATUS status{kSocket, 0, 0};
  ASSERT_EQ(cs_->getStatus(&status), CERR_SUCCESS);
  EXPECT_EQ(status.fCardState & EVENT_MASK_CARD_DETECT, EVENT_MASK_CARD_DETECT);
}

TEST_F(CardServicesTest, TupleWalkAndDataFollowTheCardsCis) {
  CARD_TUPLE_PARMS walk{kSocket, 0, TUPLE_ANY, 0, 0, 0, 0, 0, 0};
  std::vector<UINT8> codes;
  for (STATUS s = cs_->firstTuple(&walk); s == CERR_SUCCESS; s = cs_->nextTuple(&walk)) codes.push_back(walk.uTupleCode);
  EXPECT_EQ(codes, (std::vector<UINT8>{0x01, CISTPL_VERS_1, CISTPL_MANFID, CISTPL_FUNCID, CISTPL_CONFIG,
                                       CISTPL_CFTABLE_ENTRY, CISTPL_CFTABLE_ENTRY}));
  EXPECT_EQ(cs_->nextTuple(&walk), CERR_NO_MORE_ITEMS);

  // The product text of CISTPL_VERS_1: data octet 2 on is "Velmor\0eDRO ...".
  CARD_TUPLE_PARMS version{kSocket, 0, CISTPL_VERS_1, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(cs_->firstTuple(&version), CERR_SUCCESS);
  struct {
    CARD_DATA_PARMS parms;
    char data[8];
  } request{};
  std::memcpy(&request.parms, &version, offsetof(CARD_TUPLE_PARMS, uTupleCode));
  request.parms.uTupleOffset = 2;
  request.parms.uBufLen = sizeof request.data;
  ASSERT_EQ(cs_->tupleData(&request.parms), CERR_SUCCESS);
  EXPECT_EQ(request.parms.uDataLen, 8);
  EXPECT_EQ(std::string(request.data, 8), std::string("Velmor\0e", 8));
  request.parms.uTupleOffset = 200;  // past the tuple's end
  EXPECT_EQ(cs_->tupleData(&request.parms), CERR_BAD_OFFSET);
  EXPECT_EQ(request.parms.uDataLen, 0);

  PARSED_CFTABLE table[4] = {};
  UINT32 count = 4;
  ASSERT_EQ(cs_->parsedTuple(kSocket, CISTPL_CFTABLE_ENTRY, table, &count), CERR_SUCCESS);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(table[0].ConfigIndex, hdk::sim::kJacketConfigurationIndex);
  ASSERT_EQ(table[0].NumIOEntries, 1);
  EXPECT_EQ(table[0].IOBase[0], 0x3F8u);
  EXPECT_EQ(table[0].IOLength[0], 7u);
  EXPECT_EQ(table[1].NumIOEntries, 0);
  count = 1;
  EXPECT_EQ(cs_->parsedTuple(kSocket, CISTPL_CFTABLE_ENTRY, table, &count), CERR_BAD_ARG_LENGTH);
  EXPECT_EQ(count, 2u);

  PARSED_CONFIG config{};
  count = 1;
  ASSERT_EQ(cs_->parsedTuple(kSocket, CISTPL_CONFIG, &config, &count), CERR_SUCCESS);
  EXPECT_EQ(config.ConfigBase, 0x400u);
  EXPECT_EQ(config.RegMask, 3u);
  EXPECT_EQ(cs_->parsedTuple(kSocket, CISTPL_VERS_1, &config, &count), CERR_BAD_TYPE);

  jacket_->socket().remove();
  EXPECT_EQ(cs_->firstTuple(&walk), CERR_NO_CARD);
}

TEST_F(CardServicesTest, TheWindowReachesTheModemAndItsAnswerComesBackThroughTheInterrupt) {
  Events& events = newEvents();
  CARD_CLIENT_HANDLE client = registerClient(events);
  ASSERT_NE(client, nullptr);
  Receiver& receiver = newReceiver();
  receiver.base = startUart(client);
  ASSERT_NE(receiver.base, nullptr);
  ASSERT_EQ(cs_->requestIrq(client, kSocket, &Receiver::isr, reinterpret_cast<DWORD_PTR>(&receiver)), CERR_SUCCESS);

  PUCHAR uart = receiver.base;
  WRITE_PORT_UCHAR(uart + 3, 0x80);  // divisor 1: 115200 baud
  WRITE_PORT_UCHAR(uart + 0, 1);
  WRITE_PORT_UCHAR(uart + 1, 0);
  WRITE_PORT_UCHAR(uart + 3, 0x03);  // 8N1
  WRITE_PORT_UCHAR(uart + 2, 0x87);
  WRITE_PORT_UCHAR(uart + 4, 0x0B);  // DTR, RTS, OUT2
  WRITE_PORT_UCHAR(uart + 1, 0x0D);  // receive, line and modem interrupts
  for (char c : std::string("AT\r")) WRITE_PORT_UCHAR(uart, uint8_t(c));

  EXPECT_TRUE(runUntil([&] { return receiver.text().find("OK\r\n") != std::string::npos; })) << receiver.text();
  EXPECT_EQ(receiver.text(), "AT\r\r\nOK\r\n");
  EXPECT_GT(receiver.calls.load(), 0);
}

TEST_F(CardServicesTest, RemovalIsAnnouncedAndEveryAccessFailsUntilTheCardIsBack) {
  Events& events = newEvents();
  CARD_CLIENT_HANDLE client = registerClient(events);
  PUCHAR uart = startUart(client);
  events.waitFor(2);
  {
    hdk::hw::AccessGuard guard;
    WRITE_PORT_UCHAR(uart + 7, 0xC6);
    EXPECT_EQ(READ_PORT_UCHAR(uart + 7), 0xC6);
    EXPECT_FALSE(guard.faulted());
  }

  jacket_->socket().remove();
  EXPECT_EQ(events.waitFor(3).back(), CE_CARD_REMOVAL);
  CARD_STATUS status{kSocket, 0xFFFF, 0};
  ASSERT_EQ(cs_->getStatus(&status), CERR_SUCCESS);
  EXPECT_EQ(status.fCardState & EVENT_MASK_CARD_DETECT, 0);
  for (int reg = 0; reg < 8; ++reg) {
    hdk::hw::AccessGuard guard;
    READ_PORT_UCHAR(uart + reg);
    EXPECT_TRUE(guard.faulted()) << reg;
  }
  CARD_CONFIG_INFO config = uartConfiguration(hdk::sim::kJacketConfigurationIndex);
  EXPECT_EQ(cs_->requestConfiguration(client, &config), CERR_NO_CARD);

  // Back in the slot, the card is unconfigured until the client asks again.
  jacket_->socket().insert(hdk::sim::makeJacketCard(jacket_->uart(), nullptr));
  auto heard = events.waitFor(5);
  EXPECT_EQ(std::vector<CARD_EVENT>(heard.begin() + 3, heard.end()),
            (std::vector<CARD_EVENT>{CE_CARD_INSERTION, CE_CARD_READY}));
  EXPECT_EQ(jacket_->socket().card()->configurationIndex(), 0);
  ASSERT_EQ(cs_->requestConfiguration(client, &config), CERR_SUCCESS);
  hdk::hw::AccessGuard guard;
  WRITE_PORT_UCHAR(uart + 7, 0x5A);
  EXPECT_EQ(READ_PORT_UCHAR(uart + 7), 0x5A);
  EXPECT_FALSE(guard.faulted());
}

TEST_F(CardServicesTest, SuspendAndResumeReachClientsInTheDevicesOrder) {
  Events& events = newEvents();
  registerClient(events);
  events.waitFor(2);
  jacket_->socket().suspend();
  jacket_->socket().resume();
  EXPECT_EQ(events.waitFor(7),
            (std::vector<CARD_EVENT>{CE_CARD_INSERTION, CE_REGISTRATION_COMPLETE, CE_PM_SUSPEND, CE_CARD_REMOVAL,
                                     CE_CARD_INSERTION, CE_CARD_READY, CE_PM_RESUME}));

  // A client without power events hears only the card's comings and goings.
  Events& quiet = newEvents();
  registerClient(quiet, EVENT_MASK_CARD_DETECT);
  quiet.waitFor(2);
  jacket_->socket().suspend();
  jacket_->socket().resume();
  events.waitFor(12);
  EXPECT_EQ(quiet.waitFor(4), (std::vector<CARD_EVENT>{CE_CARD_INSERTION, CE_REGISTRATION_COMPLETE, CE_CARD_REMOVAL,
                                                       CE_CARD_INSERTION}));
}

TEST_F(CardServicesTest, SystemInitTellsAClientOfACardItMissed) {
  Events& events = newEvents();
  CARD_CLIENT_HANDLE client = registerClient(events, 0);  // hears nothing of the card for now
  events.waitFor(1);
  CARD_EVENT_MASK_PARMS mask{kSocket, 0, EVENT_MASK_CARD_DETECT};
  ASSERT_EQ(cs_->setEventMask(client, &mask), CERR_SUCCESS);
  ASSERT_EQ(cs_->systemInit(client), CERR_SUCCESS);
  ASSERT_EQ(cs_->systemPower(CARD_SYSTEM_POWER_ON), CERR_SUCCESS);
  ASSERT_EQ(cs_->systemInit(client), CERR_SUCCESS);  // told once only
  EXPECT_EQ(events.waitFor(2), (std::vector<CARD_EVENT>{CE_REGISTRATION_COMPLETE, CE_CARD_INSERTION}));
  EXPECT_EQ(events.pnpId(), u"Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70");
}

TEST_F(CardServicesTest, ResourcesHeldByOneClientAreRefusedToAnother) {
  Events &firstEvents = newEvents(), &secondEvents = newEvents();
  CARD_CLIENT_HANDLE first = registerClient(firstEvents), second = registerClient(secondEvents);
  startUart(first);
  CARD_CONFIG_INFO config = uartConfiguration(hdk::sim::kJacketConfigurationIndex);
  EXPECT_EQ(cs_->requestConfiguration(first, &config), CERR_SUCCESS);  // again, as after a resume
  EXPECT_EQ(cs_->requestConfiguration(second, &config), CERR_CONFIGURATION_LOCKED);
  ASSERT_EQ(cs_->requestIrq(first, kSocket, &Receiver::isr, 0), CERR_SUCCESS);
  EXPECT_EQ(cs_->requestIrq(second, kSocket, &Receiver::isr, 0), CERR_IN_USE);
  ASSERT_EQ(cs_->requestExclusive(first, kSocket), CERR_SUCCESS);
  EXPECT_EQ(cs_->requestExclusive(second, kSocket), CERR_IN_USE);

  // Deregistering gives everything back.
  ASSERT_EQ(cs_->deregisterClient(first), CERR_SUCCESS);
  clients_.erase(clients_.begin());
  EXPECT_EQ(jacket_->socket().card()->configurationIndex(), 0);
  EXPECT_EQ(cs_->requestConfiguration(second, &config), CERR_SUCCESS);
  EXPECT_EQ(cs_->requestIrq(second, kSocket, &Receiver::isr, 0), CERR_SUCCESS);
  EXPECT_EQ(cs_->requestExclusive(second, kSocket), CERR_SUCCESS);
  EXPECT_EQ(cs_->deregisterClient(first), CERR_BAD_HANDLE);
}

TEST_F(CardServicesTest, BadArgumentsGetTheirCodes) {
  Events& events = newEvents();
  CARD_CLIENT_HANDLE client = registerClient(events);
  CARD_REGISTER_PARMS parms{0, 0, 0};
  EXPECT_EQ(cs_->registerClient(nullptr, &parms), nullptr);
  EXPECT_EQ(GetLastError(), CERR_BAD_ARGS);

  CARD_CONFIG_INFO config = uartConfiguration(1);
  config.uVcc = 120;
  EXPECT_EQ(cs_->requestConfiguration(client, &config), CERR_BAD_VCC);
  config = uartConfiguration(1);
  config.hSocket = {1, 0};
  EXPECT_EQ(cs_->requestConfiguration(client, &config), CERR_BAD_SOCKET);
  config = uartConfiguration(1);
  config.fInterfaceType = 7;
  EXPECT_EQ(cs_->requestConfiguration(client, &config), CERR_BAD_TYPE);

  CARD_WINDOW_PARMS window{kSocket, WIN_ATTR_IO_SPACE, 0, 0};
  EXPECT_EQ(cs_->requestWindow(client, &window), nullptr);
  EXPECT_EQ(GetLastError(), CERR_BAD_SIZE);
  window.uWindowSize = 8;
  CARD_WINDOW_HANDLE handle = cs_->requestWindow(client, &window);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(cs_->mapWindow(handle, 0x3F8, 9, nullptr), nullptr);  // larger than the window
  EXPECT_EQ(GetLastError(), CERR_BAD_SIZE);
  EXPECT_EQ(cs_->releaseWindow(handle), CERR_SUCCESS);
  EXPECT_EQ(cs_->releaseWindow(handle), CERR_BAD_WINDOW);
  EXPECT_EQ(cs_->requestIrq(client, kSocket, nullptr, 0), CERR_BAD_ARGS);
  EXPECT_EQ(cs_->systemPower(7), CERR_BAD_ARGS);
  EXPECT_EQ(cs_->getStatus(nullptr), CERR_BAD_ARGS);
}

TEST_F(CardServicesTest, AttributeWindowAndConfigurationRegistersReachTheCard) {
  Events& events = newEvents();
  CARD_CLIENT_HANDLE client = registerClient(events);
  CARD_WINDOW_PARMS window{kSocket, WIN_ATTR_ATTRIBUTE, 0x800, 0};
  CARD_WINDOW_HANDLE handle = cs_->requestWindow(client, &window);
  ASSERT_NE(handle, nullptr);
  auto attributes = static_cast<PUCHAR>(cs_->mapWindow(handle, 0, 0x800, nullptr));
  ASSERT_NE(attributes, nullptr);
  std::string maker;
  for (int i = 0; i < 6; ++i) maker += char(READ_PORT_UCHAR(attributes + 0x10 + 2 * i));
  EXPECT_EQ(maker, "Velmor");

  UINT8 value = hdk::sim::kJacketConfigurationIndex;
  ASSERT_EQ(cs_->accessConfigurationRegister(client, kSocket, CARD_FCR_WRITE, 0, &value), CERR_SUCCESS);
  EXPECT_EQ(jacket_->socket().card()->configurationIndex(), hdk::sim::kJacketConfigurationIndex);
  value = 0;
  ASSERT_EQ(cs_->accessConfigurationRegister(client, kSocket, CARD_FCR_READ, 0, &value), CERR_SUCCESS);
  EXPECT_EQ(value, hdk::sim::kJacketConfigurationIndex);
  EXPECT_EQ(READ_PORT_UCHAR(attributes + 0x400), hdk::sim::kJacketConfigurationIndex);
}

}  // namespace
