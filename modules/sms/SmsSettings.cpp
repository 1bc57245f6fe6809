#include "SmsSettings.h"

#include "CByteArchive.h"

namespace {

constexpr int kDefaultWidths[SmsSettings::kLists][SmsSettings::kColumns] = {
    {20, 80, 100, 40}, {20, 80, 100, 40}, {20, 60, 160, 0}};

bool ValidList(int list) { return list >= 0 && list < SmsSettings::kLists; }

}  // namespace

void SmsSettings::SetDefaults() {
  senderFirstName.Empty();
  senderLastName.Empty();
  senderPhone.Empty();
  showSendingProgress = insertSignature = insertGreeting = true;
  currentFolder = 0;
  for (int list = 0; list < kLists; ++list) {
    for (int column = 0; column < kColumns; ++column) columnWidths[list][column] = kDefaultWidths[list][column];
  }
}

void SmsSettings::Read(const void* block, uint32_t size) {
  CByteArchive archive(const_cast<void*>(block), size);
  archive >> senderFirstName >> senderLastName >> senderPhone;
  archive >> showSendingProgress >> insertSignature >> insertGreeting;
  uint32_t number = static_cast<uint32_t>(currentFolder);
  archive >> number;
  currentFolder = static_cast<int>(number);
  for (auto& widths : columnWidths) {
    for (int& width : widths) {
      number = static_cast<uint32_t>(width);
      archive >> number;
      width = static_cast<int>(number);
    }
  }
}

std::vector<uint8_t> SmsSettings::Write() const {
  auto writeAll = [this](CByteArchive& archive) {
    archive << senderFirstName << senderLastName << senderPhone;
    archive << showSendingProgress << insertSignature << insertGreeting;
    archive << static_cast<uint32_t>(currentFolder);
    for (const auto& widths : columnWidths) {
      for (int width : widths) archive << static_cast<uint32_t>(width);
    }
  };
  CByteArchive sizing;
  writeAll(sizing);
  std::vector<uint8_t> block(sizing.GetPosition());
  CByteArchive archive(block.data(), static_cast<uint32_t>(block.size()));
  writeAll(archive);
  return block;
}

void SmsSettings::GetColumnWidths(int list, int widths[kColumns]) const {
  if (!ValidList(list)) list = 0;
  for (int column = 0; column < kColumns; ++column) widths[column] = columnWidths[list][column];
}

void SmsSettings::SetColumnWidths(int list, const int widths[kColumns]) {
  if (!ValidList(list)) return;
  for (int column = 0; column < kColumns; ++column) columnWidths[list][column] = widths[column];
}

int SmsSettings::GetSortKey(int list) const { return ValidList(list) ? sort_[list].key : 0; }

void SmsSettings::SetSortKey(int list, int key) {
  if (ValidList(list) && key >= 0 && key < kSortKeys) sort_[list].key = key;
}

bool SmsSettings::GetSortAscending(int list) const {
  return ValidList(list) && sort_[list].ascending[sort_[list].key];
}

void SmsSettings::SetSortAscending(int list, bool ascending) {
  if (ValidList(list)) sort_[list].ascending[sort_[list].key] = ascending;
}

void SmsSettings::SetSort(int list, int key, bool ascending) {
  SetSortKey(list, key);
  if (ValidList(list) && key >= 0 && key < kSortKeys) sort_[list].ascending[key] = ascending;
}
