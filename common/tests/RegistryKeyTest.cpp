#include <gtest/gtest.h>

#include <set>
#include <string>

#include "NamedObjects.h"
#include "ProductSettings.h"
#include "RegistryKey.h"
#include "RegistrySubkeyIterator.h"
#include "TempDevice.h"

namespace {

class Registry : public ::testing::Test {
 protected:
  static RegistryKey create(HKEY root, LPCWSTR path) {
    return RegistryKey(root, path, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr);
  }

  hdk::testing::TempDevice device_;
};

TEST_F(Registry, OpenCreateReadAndWrite) {
  RegistryKey missing(HKEY_LOCAL_MACHINE, u"Software\\Nowhere");
  EXPECT_FALSE(missing.isOpen());
  EXPECT_EQ(missing.getDword(u"x"), 0u);
  EXPECT_FALSE(missing.setText(u"x", u"y"));
  EXPECT_FALSE(missing.isEmpty());
  EXPECT_FALSE(missing.close());

  RegistryKey parent = create(HKEY_LOCAL_MACHINE, u"Software\\Test");
  ASSERT_TRUE(parent.isOpen());
  EXPECT_TRUE(parent.isEmpty());
  RegistryKey child(parent, u"Child", nullptr, 0, KEY_ALL_ACCESS, nullptr);
  ASSERT_TRUE(child.isOpen());
  EXPECT_FALSE(parent.isEmpty());  // a subkey counts

  DWORD seven = 7, zero = 0;
  ASSERT_TRUE(child.setValue(u"Seven", &seven, sizeof seven, REG_DWORD));
  ASSERT_TRUE(child.setValue(u"Zero", &zero, sizeof zero, REG_DWORD));
  ASSERT_TRUE(child.setText(u"Name", u"Velmor"));
  EXPECT_FALSE(child.isEmpty());

  RegistryKey reopened(RegistryKey(HKEY_LOCAL_MACHINE, u"Software"), u"Test\\Child");
  EXPECT_EQ(reopened.getDword(u"Seven"), 7u);
  // A stored 0 and a missing value read alike.
  EXPECT_EQ(reopened.getDword(u"Zero"), 0u);
  EXPECT_EQ(reopened.getDword(u"Missing"), 0u);
  WCHAR text[16] = {};
  DWORD size = sizeof text;
  EXPECT_EQ(reopened.getValue(u"Name", text, size), 14u);  // six characters and the zero
  EXPECT_EQ(std::u16string(text), u"Velmor");

  EXPECT_TRUE(reopened.deleteValue(u"Seven"));
  EXPECT_FALSE(reopened.deleteValue(u"Seven"));
  EXPECT_EQ(reopened.getDword(u"Seven"), 0u);
  EXPECT_TRUE(reopened.close());
  EXPECT_FALSE(reopened.isOpen());

  child.close();
  EXPECT_TRUE(parent.deleteSubkey(u"Child"));
  EXPECT_TRUE(parent.isEmpty());
}

TEST_F(Registry, IteratorVisitsEverySubkeyOnce) {
  RegistryKey parent = create(HKEY_LOCAL_MACHINE, u"Drivers\\Active");
  {
    RegistrySubkeyIterator none(parent);
    EXPECT_FALSE(none.next());
  }
  for (const char16_t* name : {u"01", u"02", u"03"}) {
    RegistryKey entry(parent, name, nullptr, 0, KEY_ALL_ACCESS, nullptr);
    entry.setText(u"Name", (std::u16string(u"COM") + name).c_str());
  }
  std::set<std::u16string> names;
  RegistrySubkeyIterator entry(parent);
  while (entry.next()) {
    WCHAR text[16] = {};
    DWORD size = sizeof text;
    entry.getValue(u"Name", text, size);
    names.insert(text);
  }
  EXPECT_EQ(names, (std::set<std::u16string>{u"COM01", u"COM02", u"COM03"}));
  EXPECT_FALSE(entry.isOpen());

  RegistryKey closed;
  RegistrySubkeyIterator overNothing(closed);
  EXPECT_FALSE(overNothing.next());
}

TEST_F(Registry, MultiplexerDriverIsActiveWhenAnActiveEntryNamesItsKey) {
  EXPECT_FALSE(IsMultiplexerDriverActive());
  RegistryKey other = create(HKEY_LOCAL_MACHINE, u"Drivers\\Active\\04");
  other.setText(u"Key", u"Drivers\\BuiltIn\\Serial");
  EXPECT_FALSE(IsMultiplexerDriverActive());
  RegistryKey rqm = create(HKEY_LOCAL_MACHINE, u"Drivers\\Active\\07");
  rqm.setText(u"Key", u"Drivers\\BuiltIn\\RQM");
  EXPECT_TRUE(IsMultiplexerDriverActive());
}

TEST_F(Registry, ProductValuesAndTheKeyGoingAwayWhenEmpty) {
  EXPECT_EQ(GetProductDword(u"Upgrading Firmware"), 0u);
  DeleteProductValue(u"Upgrading Firmware");  // no key: nothing happens

  ASSERT_TRUE(SetProductDword(u"Upgrading Firmware", 1));
  ASSERT_TRUE(SetProductDword(u"Other", 5));
  EXPECT_EQ(GetProductDword(u"Upgrading Firmware"), 1u);

  DeleteProductValue(u"Upgrading Firmware");
  EXPECT_EQ(GetProductDword(u"Upgrading Firmware"), 0u);
  EXPECT_TRUE(RegistryKey(HKEY_LOCAL_MACHINE, kProductKey).isOpen());

  // A subkey of the name goes when there is no value of it.
  create(HKEY_LOCAL_MACHINE, (std::u16string(kProductKey) + u"\\UnimodemBackup").c_str());
  DeleteProductValue(u"UnimodemBackup");
  EXPECT_FALSE(RegistryKey(HKEY_LOCAL_MACHINE, (std::u16string(kProductKey) + u"\\UnimodemBackup").c_str()).isOpen());

  DeleteProductValue(u"Other");
  EXPECT_FALSE(RegistryKey(HKEY_LOCAL_MACHINE, kProductKey).isOpen());
}

}  // namespace
