#include "PreferencesFixture.h"

#include "Folders.h"
#include "Preferences.h"
#include "hdk/FileFaults.h"
#include "win32/files.h"

FileImage& FileImage::number(uint32_t value) { return raw(words({value})); }

FileImage& FileImage::text(const std::u16string& value) {
  number(static_cast<uint32_t>(value.size()));
  for (char16_t unit : value) {
    bytes_.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes_.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return *this;
}

FileImage& FileImage::block(const Bytes& data) {
  number(static_cast<uint32_t>(data.size()));
  number(~static_cast<uint32_t>(data.size()));
  return raw(data);
}

FileImage& FileImage::absentBlock() { return number(0).number(0xFFFFFFFF); }

FileImage& FileImage::raw(const Bytes& data) {
  bytes_.insert(bytes_.end(), data.begin(), data.end());
  return *this;
}

FileImage& FileImage::mark(const std::string& name) {
  marks_[name] = bytes_.size();
  return *this;
}

void MainFields::writeTo(FileImage& image) const {
  // Position in the file's table -> the default a fresh system saves.
  const std::map<int, uint32_t> defaults = {{2, 1},  {3, 50},  {4, 60}, {5, 1},  {6, 0},  {7, 50}, {8, 0},  {9, 5},
                                            {10, 120}, {12, 0}, {13, 1}, {14, 255}, {15, 0}, {16, 0}, {17, 1}, {18, 1},
                                            {19, 0}, {21, 1}, {22, 0}};
  const std::map<int, std::u16string> defaultTexts = {{1, u"HDXPhone"}, {11, u""}, {20, u"Alarm2"}};
  for (int position = 1; position <= 22; ++position) {
    image.mark("field" + std::to_string(position));
    if (defaultTexts.count(position)) {
      image.text(texts.count(position) ? texts.at(position) : defaultTexts.at(position));
    } else {
      image.number(numbers.count(position) ? numbers.at(position) : defaults.at(position));
    }
  }
  image.mark("field23").number(static_cast<uint32_t>(centres.size()));
  for (size_t i = 0; i < centres.size(); ++i) {
    image.mark("centre" + std::to_string(i)).text(centres[i].first).text(centres[i].second);
  }
  image.mark("cellBroadcast");
  for (uint32_t value : cellBroadcast) image.number(value);
  image.mark("blocks");
}

FileImage preferencesFile(const MainFields& fields, uint32_t version, const std::map<int, Bytes>& blocks) {
  FileImage image;
  image.text(u"HalcyonDeckPreferences").number(version);
  MainFields written = fields;
  if (version < 2) written.cellBroadcast.clear();
  written.writeTo(image);
  for (int id = 0; id < 13; ++id) {
    image.mark("block" + std::to_string(id));
    if (blocks.count(id)) {
      image.block(blocks.at(id));
    } else {
      image.absentBlock();
    }
  }
  image.mark("end");
  return image;
}

void PreferencesTest::SetUp() {
  hdk::files::clearFaults();
  GSM::Preferences::unload();
  // The program folder, where the file lies, exists on an installed handheld.
  std::u16string folder;
  for (const char16_t* part : {u"\\Program Files", u"\\Velmor", u"\\Phone"}) {
    folder += part;
    CreateDirectoryW(folder.c_str(), nullptr);
  }
}

void PreferencesTest::TearDown() {
  hdk::files::clearFaults();
  GSM::Preferences::unload();
}

std::u16string PreferencesTest::preferencesPath() { return GetFilePath(FILE_PREFERENCES); }

Bytes PreferencesTest::readPreferencesFile() { return readFileBytes(preferencesPath().c_str()); }

void PreferencesTest::writePreferencesFile(const Bytes& bytes) {
  ASSERT_TRUE(writeFileBytes(preferencesPath().c_str(), bytes));
}

bool PreferencesTest::preferencesFileExists() {
  return GetFileAttributesW(preferencesPath().c_str()) != INVALID_FILE_ATTRIBUTES;
}

void PreferencesTest::restartLibrary() {
  GSM::Preferences::unload();
  GSM::Preferences::loadFile();
}
