/*
 * Keeps the service centres in a vector whose entry 0 stays in place, while the later entries are
 * ordered by name without regard to case. Adding and removing shift positions, so both adjust
 * current_ along with the vector. Changes to the list or the chosen entry set modified_, but
 * restoreCurrent() and setInitial() leave it alone.
 */
#include "ServiceCentreContainerImpl.h"

#include <new>

#include "win32/strings.h"

namespace {

GSM::Result success() { return GSM::Result(); }

int compareNoCase(const WCHAR* first, const WCHAR* second) {
  return _wcsicmp(first != nullptr ? first : u"", second != nullptr ? second : u"");
}

}  // namespace

ServiceCentreImpl* ServiceCentreContainerImpl::entry(int index) const {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return nullptr;
  return entries_[static_cast<size_t>(index)].get();
}

GSM::Result ServiceCentreContainerImpl::add(const WCHAR* name, const WCHAR* number) {
  int position = size();
  if (size() >= 2) {
    // The search starts at 1 to leave entry 0 alone. Only a strictly greater name stops it, so an
    // equal name goes in after those already there.
    for (int i = 1; i < size(); ++i) {
      if (compareNoCase(entries_[static_cast<size_t>(i)]->getName(), name) > 0) {
        position = i;
        break;
      }
    }
  }
  std::unique_ptr<ServiceCentreImpl> centre(new (std::nothrow) ServiceCentreImpl(name, number));
  if (!centre) return success();
  try {
    entries_.insert(entries_.begin() + position, std::move(centre));
  } catch (const std::bad_alloc&) {
    return success();
  }
  // With current_ at 2, an insertion at 1 pushes that centre to 3.
  if (position <= current_) ++current_;
  modified_ = true;
  return success();
}

GSM::Result ServiceCentreContainerImpl::remove(int index) {
  if (index >= 1 && index < size()) {
    entries_.erase(entries_.begin() + index);
    // Removing the current centre falls back to entry 0. Removing an earlier one shifts it down:
    // current_ 3 becomes 2 after entry 1 goes.
    if (current_ == index) {
      current_ = 0;
    } else if (current_ > index) {
      --current_;
    }
  }
  modified_ = true;
  return success();
}

GSM::Result ServiceCentreContainerImpl::removeAll() {
  if (size() > 1) entries_.erase(entries_.begin() + 1, entries_.end());
  current_ = 0;
  modified_ = true;
  return success();
}

GSM::Result ServiceCentreContainerImpl::setCurrent(int index) {
  if (index >= 0 && index < size()) {
    current_ = index;
    modified_ = true;
  }
  return success();
}

GSM::Result ServiceCentreContainerImpl::setInitial(bool initial) {
  initial_ = initial;
  return success();
}

void ServiceCentreContainerImpl::restoreCurrent(int index) { current_ = (index >= 0 && index < size()) ? index : 0; }
