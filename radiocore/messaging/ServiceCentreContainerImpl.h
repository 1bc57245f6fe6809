// The list of SMS service centres kept in the main preferences.
#pragma once

#include <memory>
#include <vector>

#include "ServiceCentreContainer.h"
#include "ServiceCentreImpl.h"

class ServiceCentreContainerImpl : public GSM::ServiceCentreContainer {
 public:
  ServiceCentreContainerImpl() = default;
  ServiceCentreContainerImpl(const ServiceCentreContainerImpl&) = delete;
  ServiceCentreContainerImpl& operator=(const ServiceCentreContainerImpl&) = delete;
  ~ServiceCentreContainerImpl() = default;

  int size() override { return static_cast<int>(entries_.size()); }
  int capacity() override { return static_cast<int>(entries_.capacity()); }
  GSM::ServiceCentre* get(int index) override { return entry(index); }

  // Inserts in name order after entry 0; the current index stays on its centre.
  GSM::Result add(const WCHAR* name, const WCHAR* number) override;
  GSM::Result remove(int index) override;
  GSM::Result removeAll() override;
  int getCurrent() const override { return current_; }
  GSM::Result setCurrent(int index) override;
  bool isInitial() const override { return initial_; }
  GSM::Result setInitial(bool initial) override;

  ServiceCentreImpl* entry(int index) const;
  bool isModified() const { return modified_; }
  void markModified() { modified_ = true; }
  void clearModified() { modified_ = false; }
  // Sets the index without marking the list changed; an index outside the
  // list gives entry 0.
  void restoreCurrent(int index);

 private:
  std::vector<std::unique_ptr<ServiceCentreImpl>> entries_;
  int current_ = 0;
  bool initial_ = true;
  bool modified_ = false;
};
