// A SIM toolkit menu with its items (an id and a text each) and help flag.
#pragma once

#include <memory>
#include <vector>

#include "SimToolkitMenu.h"
#include "StringBuffer.h"

class SimToolkitMenuImpl : public GSM::SimToolkitMenu {
 public:
  struct Item {
    int id;
    StringBuffer text;
  };

  SimToolkitMenuImpl() = default;
  SimToolkitMenuImpl(const SimToolkitMenuImpl&) = delete;
  SimToolkitMenuImpl& operator=(const SimToolkitMenuImpl&) = delete;
  virtual ~SimToolkitMenuImpl() = default;

  const WCHAR* getTitle() override;
  int getSize() override { return static_cast<int>(items_.size()); }
  const WCHAR* getItemText(int index) override;

  // Refused (false) for a negative id or an empty text.
  bool addItem(int id, const WCHAR* text);
  // The item's id; -1 when there is none at the index.
  int getItemId(int index) const;
  void clear();
  // Takes the title, help flag and items of `other`, which is left empty.
  void takeFrom(SimToolkitMenuImpl& other);

  StringBuffer title;
  bool help = false;

 private:
  std::vector<std::unique_ptr<Item>> items_;
};
