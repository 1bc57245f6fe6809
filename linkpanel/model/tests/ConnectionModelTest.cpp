#include <cstring>

#include "ConnectionList.h"
#include "DialUpConfig.h"
#include "GPRSConnection.h"
#include "GSMConnection.h"
#include "ModelFixture.h"
#include "hdk/RegistryDatabase.h"
#include "win32/errors.h"
#include "win32/kernel.h"

namespace linkpanel {
namespace {

using testing::Bytes;

constexpr const char16_t* kConnections =
    u"SOFTWARE\\Microsoft\\ConnMgr\\Providers\\{7C4B7A38-5FF7-4bc1-80F6-5DA7870BB1AA}\\Connections\\";

Bytes le32s(std::initializer_list<uint32_t> words) {
  Bytes out;
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
  return out;
}

// The minimal modem configuration as written out by hand: version, no wait
// for bong, 120 s, flags 16, 115200 baud, options 0, 8 bits, 0, 0.
Bytes modemPayload(uint16_t version, size_t size) {
  Bytes p(size, 0);
  const Bytes fields = le32s({version, 120, 16, 115200, 0x00080000u});
  std::copy(fields.begin(), fields.end(), p.begin());
  return p;
}

RASENTRY readEntry(const std::u16string& name, Bytes& info) {
  RASENTRY entry{};
  entry.dwSize = sizeof entry;
  DWORD size = sizeof entry, infoSize = 0;
  RasGetEntryProperties(nullptr, name.c_str(), &entry, &size, nullptr, &infoSize);
  info.assign(infoSize, 0);
  EXPECT_EQ(RasGetEntryProperties(nullptr, name.c_str(), &entry, &size, info.data(), &infoSize), ERROR_SUCCESS);
  return entry;
}

// An entry someone else made: on `device`, with or without the marker.
void foreignEntry(const std::u16string& name, const std::u16string& device, bool marker, bool devCfg) {
  RASENTRY entry = newRasEntry();
  std::memset(entry.szDeviceName, 0, sizeof entry.szDeviceName);
  device.copy(entry.szDeviceName, RAS_MaxDeviceName);
  ASSERT_EQ(RasSetEntryProperties(nullptr, name.c_str(), &entry, sizeof entry, nullptr, 0), ERROR_SUCCESS);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (u"Comm\\RasBook\\" + name).c_str(), 0, KEY_ALL_ACCESS, &key),
            ERROR_SUCCESS);
  const DWORD one = 1;
  if (marker) RegSetValueExW(key, u"CreatedByHDC", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
  const Bytes config(644, 0);
  if (devCfg) RegSetValueExW(key, u"HDDevCfg", 0, REG_BINARY, config.data(), 644);
  RegCloseKey(key);
}

class ConnectionModelTest : public testing::ModelFixture, public ::testing::WithParamInterface<bool> {};

// What a new GPRS connection leaves in every store, byte for byte, and what
// the multiplexer driver's own readers make of it after a save.
TEST_P(ConnectionModelTest, CreatedGprsConnectionIsStoredAsTheDriverReadsIt) {
  const bool connMgr = GetParam();
  setConnMgrMode(connMgr);
  ConnectionList list;
  auto* gprs = dynamic_cast<GPRSConnection*>(list.Create(kGprsKind));
  ASSERT_NE(gprs, nullptr);
  EXPECT_EQ(gprs->GetName(), u"My GPRS Connection");
  EXPECT_EQ(gprs->index(), 0);

  Bytes info;
  RASENTRY entry = readEntry(u"My GPRS Connection", info);
  EXPECT_EQ(entry.dwfOptions, 0x218u);
  EXPECT_EQ(entry.dwfNetProtocols, 4u);
  EXPECT_EQ(entry.dwFramingProtocol, 1u);
  EXPECT_EQ(std::u16string(entry.szDeviceType), u"modem");
  EXPECT_EQ(std::u16string(entry.szDeviceName), u"Velmor Halcyon Deck");
  EXPECT_EQ(std::u16string(entry.szLocalPhoneNumber), u"") << "no number before the first save";
  if (connMgr) {
    EXPECT_EQ(info, modemPayload(0x20, 252));
  } else {
    Bytes block = le32s({128, 128, 128, 4, 104, 24});
    const Bytes payload = modemPayload(0x10, 104);
    block.insert(block.end(), payload.begin(), payload.end());
    EXPECT_EQ(info, block);
  }

  Bytes devCfg(644, 0);
  devCfg[0] = 1;
  EXPECT_EQ(entryValue(u"My GPRS Connection", u"HDDevCfg"), devCfg);
  EXPECT_EQ(dword(HKEY_CURRENT_USER, u"Comm\\RasBook\\My GPRS Connection", u"CreatedByHDC"), 1u);

  gprs->SetApn(u"internet.example");
  gprs->SetPrecedence({1, 2});
  gprs->SetMeanThroughput({0, 31});
  ASSERT_TRUE(gprs->Save());
  entry = readEntry(u"My GPRS Connection", info);
  EXPECT_EQ(std::u16string(entry.szLocalPhoneNumber), u"GPRS0");

  const Bytes prv = indexFile();
  ASSERT_EQ(prv.size(), 82u);
  EXPECT_EQ(chanmux::findEntryName(prv, 0), u"My GPRS Connection");
  const auto stored = entryValue(u"My GPRS Connection", u"HDDevCfg");
  ASSERT_TRUE(stored);
  const auto config = chanmux::parseDeviceConfig(*stored);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->kind, 1u);
  EXPECT_EQ(chanmux::gprsContextLine(*config), "AT+CGDCONT=1,,\"internet.example\"\r");
  EXPECT_EQ(chanmux::gprsQualityLine(*config), "AT+CGQMIN=1,1,,,,;+CGQREQ=1,2,,,,31\r");

  const std::u16string cm = std::u16string(kConnections) + u"My GPRS Connection";
  if (connMgr) {
    EXPECT_EQ(dword(HKEY_LOCAL_MACHINE, cm, u"RequirePw"), 1u);
    EXPECT_EQ(dword(HKEY_LOCAL_MACHINE, cm, u"Enabled"), 1u) << "the first registered connection";
    EXPECT_EQ(dword(HKEY_LOCAL_MACHINE, cm, u"EntryType"), 0u);
    const std::u16string id = u"{145F74E0-2D8A-4f92-BFEF-1A61EFF6B16C}";
    Bytes idBytes(reinterpret_cast<const uint8_t*>(id.c_str()),
                  reinterpret_cast<const uint8_t*>(id.c_str() + id.size() + 1));
    EXPECT_EQ(idBytes.size(), 78u);
    EXPECT_EQ(value(HKEY_LOCAL_MACHINE, cm, u"DestId"), idBytes);
    EXPECT_EQ(value(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\ConnMgr\\Destinations\\Velmor Halcyon Deck", u""),
              idBytes);
  } else {
    EXPECT_FALSE(value(HKEY_LOCAL_MACHINE, cm, u"Enabled"));
  }

  // A second list reads the same connection back.
  ConnectionList again;
  ASSERT_TRUE(again.Enumerate());
  ASSERT_EQ(again.GetCount(), 1);
  auto* read = dynamic_cast<GPRSConnection*>(again.GetAt(0));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetApn(), u"internet.example");
  EXPECT_EQ(read->GetMeanThroughput(), (QosPair{0, 31}));
  EXPECT_EQ(read->index(), 0);
}

TEST_P(ConnectionModelTest, RenameMovesEveryStoreOrNoneWhenTheNameIsRefused) {
  setConnMgrMode(GetParam());
  ConnectionList list;
  auto* first = dynamic_cast<GPRSConnection*>(list.Create(kGprsKind));
  auto* other = list.Create(kGsmKind);
  ASSERT_TRUE(first && other);
  first->SetApn(u"apn.example");
  ASSERT_TRUE(first->Save());
  const Bytes prvBefore = indexFile();

  // Taken, invalid, or a path into another key: nothing changes.
  for (const std::u16string& refused : {std::u16string(u"My GSM Connection"), std::u16string(u"a\\b"),
                                        std::u16string(u"..\\..\\x"), std::u16string(21, u'x')}) {
    EXPECT_FALSE(first->SetName(refused));
    EXPECT_EQ(first->GetName(), u"My GPRS Connection");
    EXPECT_EQ(indexFile(), prvBefore);
    EXPECT_TRUE(entryValue(u"My GPRS Connection", u"HDDevCfg"));
    EXPECT_FALSE(value(HKEY_CURRENT_USER, u"Comm\\RasBook\\a", u"CreatedByHDC"));
  }
  EXPECT_FALSE(other->SetName(u"a\\b"));

  ASSERT_TRUE(first->SetName(u"Office"));
  ASSERT_TRUE(first->Save());
  EXPECT_EQ(chanmux::findEntryName(indexFile(), static_cast<uint16_t>(first->index())), u"Office");
  EXPECT_EQ(indexFile().size(), 82u);
  EXPECT_FALSE(entryValue(u"My GPRS Connection", u"HDDevCfg"));
  EXPECT_EQ(dword(HKEY_CURRENT_USER, u"Comm\\RasBook\\Office", u"CreatedByHDC"), 1u);
  const auto config = chanmux::parseDeviceConfig(*entryValue(u"Office", u"HDDevCfg"));
  ASSERT_TRUE(config);
  EXPECT_EQ(config->apn, "apn.example");
  if (GetParam()) {
    EXPECT_FALSE(dword(HKEY_LOCAL_MACHINE, std::u16string(kConnections) + u"My GPRS Connection", u"Enabled"));
    EXPECT_TRUE(dword(HKEY_LOCAL_MACHINE, std::u16string(kConnections) + u"Office", u"Enabled"));
  }

  ASSERT_TRUE(other->SetName(u"Dial-in"));
  ConnectionList again;
  ASSERT_TRUE(again.Enumerate());
  EXPECT_TRUE(again.FindByName(u"Office") && again.FindByName(u"Dial-in"));
  EXPECT_EQ(again.GetCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(BothModes, ConnectionModelTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ConnMgr" : "Classic"; });

class ConnectionListTest : public testing::ModelFixture {};

TEST_F(ConnectionListTest, ListsOnlyTheAppletsEntriesOnTheJacket) {
  foreignEntry(u"Other modem", u"Generic Modem", true, true);
  foreignEntry(u"No marker", u"Velmor Halcyon Deck", false, true);
  foreignEntry(u"Plain", u"Velmor Halcyon Deck", true, false);
  foreignEntry(u"Packet", u"Velmor Halcyon Deck", true, true);
  ConnectionList list;
  ASSERT_TRUE(list.Enumerate());
  ASSERT_EQ(list.GetCount(), 2);
  ASSERT_TRUE(list.FindByName(u"Plain") && list.FindByName(u"Packet"));
  EXPECT_EQ(list.FindByName(u"Plain")->GetKind(), kGsmKind);
  EXPECT_EQ(list.FindByName(u"Packet")->GetKind(), kGprsKind);
  EXPECT_EQ(list.FindByName(u"packet"), nullptr);
  EXPECT_EQ(list.GetAt(2), nullptr);
  EXPECT_EQ(list.Next(list.GetAt(1)), nullptr);
}

TEST_F(ConnectionListTest, NewNamesAreUniqueWithinTwentyCharacters) {
  ConnectionList list;
  for (const char16_t* expected : {u"My GSM Connection", u"My GSM Connection 1", u"My GSM Connection 2"}) {
    Connection* c = list.Create(kGsmKind);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetName(), expected);
  }
  for (int i = 0; i < 10; ++i) ASSERT_NE(list.Create(kGprsKind), nullptr);
  EXPECT_EQ(list.GetAt(12)->GetName(), u"My GPRS Connection 9");
  Connection* tenth = list.Create(kGprsKind);
  ASSERT_NE(tenth, nullptr);
  EXPECT_EQ(tenth->GetName(), u"My GPRS Connectio 10");
  EXPECT_EQ(static_cast<GPRSConnection*>(tenth)->index(), 10);

  // A name the phone book refuses for another reason than being taken ends
  // the search at once instead of looping.
  EXPECT_EQ(uniqueEntryName(u"Bad\\Name"), u"");
  EXPECT_EQ(uniqueEntryName(u""), u"");
}

TEST_F(ConnectionListTest, DeleteRemovesExactlyItsRecordAndEntry) {
  ConnectionList list;
  Connection* a = list.Create(kGprsKind);
  Connection* b = list.Create(kGprsKind);
  Connection* c = list.Create(kGprsKind);
  ASSERT_TRUE(a && b && c);
  EXPECT_TRUE(b->Delete());
  const Bytes prv = indexFile();
  ASSERT_EQ(prv.size(), 2u * 82);
  EXPECT_EQ(chanmux::findEntryName(prv, 0), u"My GPRS Connection");
  EXPECT_EQ(chanmux::findEntryName(prv, 2), u"My GPRS Connection 2");
  EXPECT_EQ(prv[82], 2) << "the others keep their order";
  EXPECT_EQ(RasValidateEntryName(nullptr, u"My GPRS Connection 1"), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.Next(a), c);
  // The freed index is the next one given.
  auto* d = dynamic_cast<GPRSConnection*>(list.Create(kGprsKind));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->index(), 1);
}

// An entry deleted behind the applet's back: the delete fails, but the
// connection leaves the list, so walking the list never meets a freed object.
TEST_F(ConnectionListTest, DeletingAConnectionWhoseEntryVanishedLeavesNoDanglingPointer) {
  ConnectionList list;
  Connection* gone = list.Create(kGsmKind);
  Connection* kept = list.Create(kGsmKind);
  ASSERT_TRUE(gone && kept);
  ASSERT_EQ(RasDeleteEntry(nullptr, u"My GSM Connection"), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_FALSE(gone->Delete());
  ASSERT_EQ(list.GetCount(), 1);
  for (Connection* c = list.First(); c; c = list.Next(c)) EXPECT_EQ(c->GetName(), u"My GSM Connection 1");
}

TEST_F(ConnectionListTest, AlwaysDialLeavesExactlyOneEnabled) {
  setConnMgrMode(true);
  ConnectionList list;
  Connection* a = list.Create(kGprsKind);
  Connection* b = list.Create(kGsmKind);
  Connection* c = list.Create(kGprsKind);
  ASSERT_TRUE(a && b && c);
  EXPECT_TRUE(list.IsAlwaysDial(a->GetName()));
  EXPECT_FALSE(list.IsAlwaysDial(b->GetName()));
  ASSERT_TRUE(list.SetAlwaysDial(c));
  EXPECT_FALSE(list.IsAlwaysDial(a->GetName()));
  EXPECT_FALSE(list.IsAlwaysDial(b->GetName()));
  EXPECT_TRUE(list.IsAlwaysDial(c->GetName()));
  ASSERT_TRUE(list.SetAlwaysDial(nullptr));
  EXPECT_FALSE(list.IsAlwaysDial(c->GetName()));
  EXPECT_FALSE(list.IsAlwaysDial(u"Unknown"));
}

TEST_F(ConnectionListTest, LongAccessPointNamesKeepTheirFirstHundredUnits) {
  ConnectionList list;
  auto* gprs = dynamic_cast<GPRSConnection*>(list.Create(kGprsKind));
  ASSERT_NE(gprs, nullptr);
  std::u16string apn(99, u'a');
  apn += u"bcd";
  gprs->SetApn(apn);
  ASSERT_TRUE(gprs->Save());
  const auto stored = entryValue(gprs->GetName(), u"HDDevCfg");
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored)[4 + 2 * 99], 'b');
  EXPECT_EQ((*stored)[204], 0) << "the minimum QoS follows right after 100 units, no terminator";
  EXPECT_EQ(gprs->GetApn(), apn.substr(0, 100));
}

// The index record is given up before the phone book renames the entry and
// a new one is taken only afterwards: when that last step fails, the
// connection still follows its entry to the new name, and the next save
// takes an index instead of storing "GPRS-1" or a second entry.
TEST_F(ConnectionListTest, ARenameWhoseNewIndexFailsIsMendedByTheNextSave) {
  ConnectionList list;
  auto* gprs = dynamic_cast<GPRSConnection*>(list.Create(kGprsKind));
  ASSERT_NE(gprs, nullptr);
  ASSERT_TRUE(gprs->Save());
  hdk::files::failNth(hdk::files::FaultPoint::Write, 1);  // the new record
  SetLastError(0);
  EXPECT_FALSE(gprs->SetName(u"Roaming"));
  EXPECT_EQ(GetLastError(), kErrorIndexFile);
  EXPECT_EQ(gprs->GetName(), u"Roaming");
  EXPECT_EQ(gprs->index(), -1);
  EXPECT_TRUE(indexFile().empty());
  hdk::files::clearFaults();

  ASSERT_TRUE(gprs->Save());
  Bytes info;
  EXPECT_EQ(std::u16string(readEntry(u"Roaming", info).szLocalPhoneNumber), u"GPRS0");
  EXPECT_EQ(chanmux::findEntryName(indexFile(), 0), u"Roaming");
  ConnectionList again;
  ASSERT_TRUE(again.Enumerate());
  EXPECT_EQ(again.GetCount(), 1);
}

// The access point name lives only in HDDevCfg: a save that could not write
// it has lost it, and fails, though the phone book took the entry.
TEST_F(ConnectionListTest, ASaveThatCouldNotWriteTheAccessPointNameFails) {
  ConnectionList list;
  auto* gprs = dynamic_cast<GPRSConnection*>(list.Create(kGprsKind));
  ASSERT_NE(gprs, nullptr);
  ASSERT_TRUE(gprs->Save());
  // The registry writes of the phone book's entry, made again unchanged,
  // come before HDDevCfg in a save: the one after them is HDDevCfg's first.
  Bytes info;
  RASENTRY entry = readEntry(gprs->GetName(), info);
  const long before = hdk::registry::writesMade();
  ASSERT_EQ(RasSetEntryProperties(nullptr, gprs->GetName().c_str(), &entry, sizeof entry, info.data(),
                                  static_cast<DWORD>(info.size())),
            ERROR_SUCCESS);
  const long entryWrites = hdk::registry::writesMade() - before;
  const auto stored = entryValue(gprs->GetName(), u"HDDevCfg");
  gprs->SetApn(u"lost.apn.example");
  hdk::registry::armWriteFault(static_cast<int>(entryWrites) + 1, hdk::registry::WriteFault::Fail);
  EXPECT_FALSE(gprs->Save());
  hdk::registry::armWriteFault(0, hdk::registry::WriteFault::Fail);
  EXPECT_EQ(entryValue(gprs->GetName(), u"HDDevCfg"), stored) << "the save's HDDevCfg did not land";
}

TEST_F(ConnectionListTest, ASaveWithoutAnIndexStoresNoNumber) {
  ConnectionList list;
  auto* gprs = dynamic_cast<GPRSConnection*>(list.Create(kGprsKind));
  ASSERT_NE(gprs, nullptr);
  ASSERT_TRUE(gprs->releaseIndexRecord());
  hdk::files::setDiskFull(true);
  SetLastError(0);
  EXPECT_FALSE(gprs->Save());
  EXPECT_EQ(GetLastError(), kErrorIndexFile);
  hdk::files::setDiskFull(false);
  Bytes info;
  EXPECT_EQ(std::u16string(readEntry(gprs->GetName(), info).szLocalPhoneNumber), u"");
}

}  // namespace
}  // namespace linkpanel
