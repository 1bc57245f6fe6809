#include "Preferences.h"

#include <cstring>
#include <new>

#include "Folders.h"
#include "MainPreferencesImpl.h"
#include "PreferenceBlocks.h"
#include "PreferencesFile.h"
#include "SmsPageStore.h"
#include "StringBuffer.h"
#include "win32/errors.h"
#include "win32/files.h"

namespace GSM {

namespace {

constexpr DWORD kNotEnoughMemory = 4201;
constexpr DWORD kInvalidIndex = 4219;
constexpr DWORD kFileCorrupted = 4265;

Result saveFailure(DWORD error) { return Result(Preferences::kCannotSavePreferences, error, Result::cSystemError); }

}  // namespace

EventHandlerList<Preferences>& Preferences::handlerList() {
  static EventHandlerList<Preferences> handlers;
  return handlers;
}

MainPreferences* Preferences::getMainPreferences() { return MainPreferencesImpl::get(); }

DWORD Preferences::getSizeOfPreferences(ServiceId id) {
  const PreferenceBlocks::Block* block = PreferenceBlocks::library().find(id);
  return block != nullptr ? block->size : 0;
}

Result Preferences::getPreferences(ServiceId id, void* buffer) {
  const PreferenceBlocks::Block* block = PreferenceBlocks::library().find(id);
  if (block == nullptr) return Result(0, kInvalidIndex, Result::cStringId);
  if (block->size > 0 && buffer != nullptr) std::memcpy(buffer, block->data.get(), block->size);
  return Result();
}

Result Preferences::setPreferences(ServiceId id, const void* data, DWORD size) {
  PreferenceBlocks& blocks = PreferenceBlocks::library();
  PreferenceBlocks::Block* block = blocks.find(id);
  if (block == nullptr) return Result(kCannotSavePreferences, kInvalidIndex, Result::cStringId);
  std::unique_ptr<uint8_t[]> copy;
  if (data == nullptr) size = 0;
  if (size > 0) {
    copy.reset(new (std::nothrow) uint8_t[size]);
    if (!copy) return Result(kCannotSavePreferences, kNotEnoughMemory, Result::cStringId);
    std::memcpy(copy.get(), data, size);
  }
  block->data = std::move(copy);
  block->size = size;
  blocks.setModified(true);
  return Result(kCannotSavePreferences);
}

Result Preferences::endEdit() {
  MainPreferencesImpl* main = MainPreferencesImpl::get();
  const bool mainChanged = main != nullptr && main->isModified();
  Result result;
  if (mainChanged || PreferenceBlocks::library().isModified()) result = saveFile();
  if (mainChanged) handlerList().forEach([](Preferences& handler) { handler.eventMainPreferencesChanged(); });
  return result;
}

Result Preferences::saveFile() {
  MainPreferencesImpl* main = MainPreferencesImpl::get();
  PreferenceBlocks& blocks = PreferenceBlocks::library();
  if (main == nullptr) return Result(kCannotSavePreferences, kNotEnoughMemory, Result::cStringId);
  const bool mainChanged = main->isModified();

  // The old file stays whole until the new one is complete on the disk.
  StringBuffer path(GetFilePath(FILE_PREFERENCES));
  StringBuffer temporary(path);
  temporary.append(u".tmp");
  if (path.isEmpty() || temporary.isEmpty()) return Result(kCannotSavePreferences, kNotEnoughMemory, Result::cStringId);

  DWORD error = 0;
  PreferencesFile file;
  if (!file.openForWriting(temporary.getText())) {
    error = GetLastError();
  } else {
    file.writeText(kFileHeader);
    file.writeNumber(kFileVersion);
    main->save(file);
    for (int id = 0; id < cServiceCount; ++id) {
      const PreferenceBlocks::Block* block = blocks.find(id);
      file.writeBlock(block->data.get(), block->size);
    }
    if (file.writeFailed()) {
      error = file.writeError();
      file.close();
    } else if (!file.close()) {
      error = GetLastError();
    } else {
      FlashWriteGuard guard(path.getText());
      if (!MoveFileExW(temporary.getText(), path.getText(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
      }
    }
    if (error != 0) {
      FlashWriteGuard guard(temporary.getText());
      DeleteFileW(temporary.getText());
    }
  }
  if (error != 0) {
    // Nothing reached the file: the changes stay marked for the next save.
    if (mainChanged) main->markModified();
    return saveFailure(error);
  }
  blocks.setModified(false);
  return Result();
}

Result Preferences::loadFile() {
  MainPreferencesImpl* main = MainPreferencesImpl::get();
  PreferenceBlocks& blocks = PreferenceBlocks::library();
  if (main == nullptr) return Result(0, kNotEnoughMemory, Result::cStringId);
  Result result;
  PreferencesFile file;
  if (file.openForReading(GetFilePath(FILE_PREFERENCES))) {
    StringBuffer header;
    file.readText(header);
    const uint32_t version = file.readNumber();
    if (!file.cutShort() && !header.isEmpty() && header.compare(kFileHeader) == 0 && version != 0) {
      main->load(file, version);
      for (int id = 0; id < cServiceCount; ++id) {
        PreferenceBlocks::Block* block = blocks.find(id);
        file.readBlock(block->data, block->size);
      }
      if (file.cutShort() || file.damaged()) result = Result(0, kFileCorrupted, Result::cStringId);
    } else {
      result = Result(0, kFileCorrupted, Result::cStringId);
    }
  } else {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) result = Result(0, error, Result::cSystemError);
  }
  ServiceCentreContainer* centres = main->getServiceCentres();
  if (centres->size() == 0) main->setDefaultServiceCentres();
  blocks.setModified(false);
  return result;
}

void Preferences::unload() {
  SmsPageStore::unload();
  PreferenceBlocks::library().clear();
  MainPreferencesImpl::destroy();
}

}  // namespace GSM
