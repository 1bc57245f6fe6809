// The SIM phone book mirrored as one contact per SIM position: the surname
// holds the SIM text, the default number the SIM number. The library keeps two:
// the SIM's own and a working copy for the exchange with Outlook.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "ContactImpl.h"
#include "SimFolder.h"

class SimFolderImpl : public GSM::SimFolder {
 public:
  static constexpr int cNothingKnown = 0;
  static constexpr int cPositionsKnown = 2;
  static constexpr int cRead = 3;
  static constexpr int cUnusable = 4;

  // The lengths until the SIM tells its own.
  static constexpr int kDefaultNumberLength = 20;
  static constexpr int kDefaultTextLength = 10;

  SimFolderImpl() = default;
  SimFolderImpl(const SimFolderImpl&) = delete;
  SimFolderImpl& operator=(const SimFolderImpl&) = delete;
  virtual ~SimFolderImpl() = default;

  int size() override;
  GSM::Contact* get(int index) override;
  int capacity() override { return 0; }

  int getState() override;
  void getLengths(int* numberLength, int* textLength) override;
  GSM::Result updateEntry(int index, const WCHAR* name, const WCHAR* number, int newIndex) override;
  GSM::Result insertCopy(int index) override;
  GSM::Result removeEntry(int index) override;

  // States 0 and 4 also empty the folder.
  void setState(int state);
  void setUp(int first, int last, int numberLength, int textLength);
  void clearEntries();
  // False (and this folder left as it was) when the other holds a missing
  // entry or a copy fails.
  bool copyFrom(SimFolderImpl& other);
  int getFirstIndex();

  // The SIM text and number of one position, copied under the lock for the
  // driver's thread. False when the position does not exist.
  bool readEntry(int position, StringBuffer& text, StringBuffer& number);

  // The import fields of the working copy.
  int importPosition = -1;
  int importedCount = -1;
  int categoryFilter = 1;

  // Held by every operation; the import and export hold it across theirs.
  std::recursive_mutex& lock() { return mutex_; }
  // The entry itself, for the import (under the lock).
  ContactImpl* entryAt(int index);
  // The refill of the last entry after a removal; the import sets it.
  void (*refill)(SimFolderImpl& folder) = nullptr;

 private:
  void empty();

  std::vector<std::unique_ptr<ContactImpl>> entries_;
  int state_ = cNothingKnown;
  std::recursive_mutex mutex_;
  int numberLength_ = kDefaultNumberLength;
  int textLength_ = kDefaultTextLength;
  int firstIndex_ = -1;
};
