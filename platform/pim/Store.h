// The handheld's object-store databases, kept in one SQLite file of the
// handheld ("pim.db") that every process of it opens. Each process reads whole
// snapshots of a database and sorts them itself; a snapshot is taken again
// whenever any process has committed a change since (a counter beside the
// file that every commit moves on).
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ChangeCounter.h"
#include "Property.h"

struct sqlite3;

namespace hdk::pim {

struct Record {
  CEOID oid = 0;
  PropertyList properties;
};

// One database's records in one sort order, as they were at one moment.
struct View {
  std::shared_ptr<const std::vector<Record>> records;  // in creation order
  std::vector<int> order;                              // indexes into records, sorted

  int size() const { return static_cast<int>(order.size()); }
  const Record& at(int position) const { return (*records)[static_cast<size_t>(order[static_cast<size_t>(position)])]; }
  // -1 when the record is not in the view.
  int positionOf(CEOID oid) const;
};

struct DatabaseInfo {
  CEOID oid;
  std::u16string name;
  std::vector<CEPROPID> sortOrders;  // empty: creation order
};

class Store {
 public:
  static constexpr CEOID kContactsDatabase = 0x00010001;
  static constexpr CEOID kCategoriesDatabase = 0x00010002;
  static constexpr CEPROPID kFileAs = 0x4013001F;
  static constexpr CEPROPID kGivenName = 0x3A06001F;
  static constexpr CEPROPID kSurname = 0x3A11001F;

  // The store of the handheld this process belongs to now; null when its
  // file cannot be opened.
  static std::shared_ptr<Store> current();

  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  static const DatabaseInfo* findDatabase(std::u16string_view name);
  static const DatabaseInfo* findDatabase(CEOID oid);

  // The database in the order of `sortProperty` (0: its first order); null
  // when the database has no such order or cannot be read.
  std::shared_ptr<const View> view(CEOID database, CEPROPID sortProperty);

  // Sets and removes properties of a record (0: a new one) in one commit, then
  // tells the database's watchers. 0 on failure (an unknown record too).
  CEOID write(CEOID database, CEOID record, const PropertyList& set, const std::vector<CEPROPID>& remove);
  bool remove(CEOID database, CEOID record);

  // The window hears of every later change of the database, until unwatch is
  // called as often as watch was.
  void watch(CEOID database, HWND window);
  void unwatch(CEOID database, HWND window);

 private:
  Store(sqlite3* db, std::filesystem::path path, ChangeCounter changes);
  static std::shared_ptr<Store> open(const std::filesystem::path& path);
  std::shared_ptr<const std::vector<Record>> snapshot(CEOID database);
  void notify(CEOID database, CEOID record, UINT message);

  struct Cached {
    CEOID database;
    std::shared_ptr<const std::vector<Record>> records;
    CEPROPID sortProperty;
    std::shared_ptr<const View> view;
  };

  std::mutex mutex_;
  sqlite3* db_;
  std::filesystem::path path_;
  ChangeCounter changes_;
  uint64_t seenChanges_ = ~uint64_t{0};
  std::vector<Cached> cache_;
};

}  // namespace hdk::pim
