// FindResourceW, LoadResource, LockResource, SizeofResource and LoadStringW
// over the module's resource bundle.
#include <algorithm>

#include "ModuleTable.h"
#include "win32/errors.h"
#include "win32/locale.h"
#include "win32/resources.h"

using hdk::ResourceEntry;
using hdk::ResourceKey;

namespace {

const hdk::ResourceBundle* bundleOf(HMODULE handle) {
  auto& table = hdk::resources::ModuleTable::instance();
  HINSTANCE__* module = handle ? handle : table.program();
  if (!table.isLive(module)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!module->bundle) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  return &*module->bundle;
}

// MAKEINTRESOURCE values, "#123" and texts, as the handheld reads them.
ResourceKey keyOf(LPCWSTR id) {
  if (IS_INTRESOURCE(id)) return ResourceKey::fromNumber(static_cast<uint32_t>(reinterpret_cast<ULONG_PTR>(id)));
  std::u16string_view text(id);
  if (text.size() > 1 && text[0] == u'#' &&
      std::all_of(text.begin() + 1, text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }) &&
      text.size() <= 6) {
    uint32_t n = 0;
    for (char16_t c : text.substr(1)) n = n * 10 + (c - u'0');
    if (n <= 0xFFFF) return ResourceKey::fromNumber(n);
  }
  return ResourceKey::fromName(text);
}

// Resources carried in several languages are chosen by the user's language
// (the side's locale), as the system's resource lookup does; a bundle of one
// set needs no registry read.
uint16_t languageFor(const hdk::ResourceBundle& bundle) {
  return bundle.hasLanguages() ? static_cast<uint16_t>(GetUserDefaultLCID() & 0xFFFF) : 0;
}

const ResourceEntry* entryOf(const hdk::ResourceBundle& bundle, HRSRC resource) {
  const auto& entries = bundle.entries();
  auto* entry = reinterpret_cast<const ResourceEntry*>(resource);
  if (entries.empty() || entry < entries.data() || entry >= entries.data() + entries.size()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return entry;
}

}  // namespace

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  if (!name || !type) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const auto* bundle = bundleOf(module);
  if (!bundle) return nullptr;
  ResourceKey typeKey = keyOf(type);
  if (const ResourceEntry* entry = bundle->find(typeKey, keyOf(name), languageFor(*bundle))) {
    return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(entry));
  }
  SetLastError(bundle->hasType(typeKey) ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  const auto* bundle = bundleOf(module);
  if (!bundle) return nullptr;
  const ResourceEntry* entry = entryOf(*bundle, resource);
  if (!entry) return nullptr;
  return const_cast<uint8_t*>(entry->data.data());
}

// Resource data stays where the module keeps it, as on the handheld, so the
// handle is the data.
LPVOID LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  const auto* bundle = bundleOf(module);
  if (!bundle) return 0;
  const ResourceEntry* entry = entryOf(*bundle, resource);
  return entry ? static_cast<DWORD>(entry->data.size()) : 0;
}

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size) {
  if (!buffer || size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const auto* bundle = bundleOf(instance);
  auto text = bundle ? bundle->findString(id, languageFor(*bundle)) : std::nullopt;
  if (!text) {
    if (bundle) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    if (size > 0) buffer[0] = 0;
    return 0;
  }
  if (size == 0) {
    // The read-only form: the caller receives the module's own, unterminated text.
    *reinterpret_cast<LPCWSTR*>(buffer) = text->data();
    return static_cast<int>(text->size());
  }
  auto copied = std::min<size_t>(text->size(), static_cast<size_t>(size) - 1);
  std::copy_n(text->data(), copied, buffer);
  buffer[copied] = 0;
  return static_cast<int>(copied);
}
