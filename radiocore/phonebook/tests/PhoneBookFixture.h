// A phone book on a handheld in Germany (country code 49, national prefix 0),
// with contacts saved through the contacts object model. The handheld is the
// one the process belongs to when the test starts (a fixture's own fresh one,
// see OnFreshHandheld).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PhoneBook.h"
#include "TempDevice.h"
#include "win32/pimstore.h"

struct NewContact {
  const char16_t* last = nullptr;
  const char16_t* first = nullptr;
  const char16_t* company = nullptr;
  const char16_t* mobile = nullptr;
  const char16_t* work = nullptr;
  const char16_t* categories = nullptr;
};

class PhoneBookFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Saves contacts through the object model (as the desktop's
  // synchronisation or the handheld's own contact program would).
  void save(const NewContact& contact) { save(items_, contact); }
  static void save(IPOutlookItemCollection* items, const NewContact& contact);
  static void setGermanLocale();
  void start();
  // Runs this thread's window messages until `done`, for a bounded time.
  static bool pumpUntil(const std::function<bool()>& done);
  // Every contact of the folder: its file-as name (format 8).
  static std::vector<std::u16string> fileAsNames(GSM::Folder* folder);

  IPOutlookApp* app_ = nullptr;
  IPOutlookItemCollection* items_ = nullptr;
};

// The fixture on a fresh handheld of each test's own.
class OnFreshHandheld : public PhoneBookFixture {
 protected:
  hdk::testing::TempDevice device_;
};
