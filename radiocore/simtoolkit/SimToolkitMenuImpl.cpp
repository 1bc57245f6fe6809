#include "SimToolkitMenuImpl.h"

#include <new>

const WCHAR* SimToolkitMenuImpl::getTitle() { return title.getLength() == 0 ? nullptr : title.getText(); }

const WCHAR* SimToolkitMenuImpl::getItemText(int index) {
  if (index < 0 || index >= getSize()) return nullptr;
  const StringBuffer& text = items_[static_cast<size_t>(index)]->text;
  return text.getLength() == 0 ? nullptr : text.getText();
}

bool SimToolkitMenuImpl::addItem(int id, const WCHAR* text) {
  if (id < 0 || text == nullptr || text[0] == 0) return false;
  std::unique_ptr<Item> item(new (std::nothrow) Item{id, StringBuffer(text)});
  if (!item) return false;
  items_.push_back(std::move(item));
  return true;
}

int SimToolkitMenuImpl::getItemId(int index) const {
  if (index < 0 || index >= static_cast<int>(items_.size())) return -1;
  return items_[static_cast<size_t>(index)]->id;
}

void SimToolkitMenuImpl::clear() {
  title.clear();
  help = false;
  items_.clear();
}

void SimToolkitMenuImpl::takeFrom(SimToolkitMenuImpl& other) {
  if (&other == this) return;
  title.assign(other.title);
  help = other.help;
  items_ = std::move(other.items_);
  other.clear();
}
