// The SMS module's own settings, kept as the GSM library's preference block
// of service 2, and the sort state of its lists, which is never stored. The
// block's byte form (the kit's archive, fields in a fixed order) is read by
// every version of the module, so its order never changes; a shorter block
// leaves the later fields at their defaults.
#pragma once

#include <cstdint>
#include <vector>

#include "afx/CString.h"

class SmsSettings {
 public:
  static constexpr int kLists = 3;  // inbox, outbox, cell broadcast
  static constexpr int kColumns = 4;
  static constexpr int kSortKeys = 8;

  SmsSettings() { SetDefaults(); }

  void SetDefaults();
  // Reads the fields in order from a stored block; what the block lacks
  // keeps its default.
  void Read(const void* block, uint32_t size);
  std::vector<uint8_t> Write() const;

  // Column widths of a list; an index outside 0 to 2 reads the inbox's and
  // sets nothing.
  void GetColumnWidths(int list, int widths[kColumns]) const;
  void SetColumnWidths(int list, const int widths[kColumns]);

  // Sort state: a key 0 to 7 per list and one direction flag per key.
  int GetSortKey(int list) const;
  void SetSortKey(int list, int key);
  bool GetSortAscending(int list) const;
  void SetSortAscending(int list, bool ascending);
  void SetSort(int list, int key, bool ascending);

  CString senderFirstName;
  CString senderLastName;
  CString senderPhone;
  bool showSendingProgress = true;
  bool insertSignature = true;
  bool insertGreeting = true;
  int currentFolder = 0;
  int columnWidths[kLists][kColumns] = {};
  bool loaded = false;

 private:
  struct SortState {
    int key = 0;
    bool ascending[kSortKeys] = {};
  };
  SortState sort_[kLists];
};

// The module's one record.
SmsSettings& TheSmsSettings();
// Loads the record from the library's preferences once per module load.
void LoadSmsSettings(SmsSettings& settings);
// Hands the record to the library as block 2; false when it was not taken.
bool SaveSmsSettings(const SmsSettings& settings);
