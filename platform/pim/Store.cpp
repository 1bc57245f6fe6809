/*
 * Keeps each database as rows of one SQLite table and hands readers sorted, immutable views of
 * them. view() takes a snapshot of the rows, sorts indexes into it and caches both until the
 * shared change counter moves. write() and remove() commit first, then bump the counter, then post
 * to the windows listed in the watchers table, which may belong to other processes. mutex_ guards
 * the connection and the cache; notify() takes it itself, so its callers must have released it.
 */
#include "Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

#include "hdk/Device.h"
#include "win32/strings.h"

namespace hdk::pim {
namespace {

// Long enough to ride out another process's burst of writes on a loaded
// machine.
constexpr int kBusyTimeoutMs = 60000;
// Record identifiers start here, well clear of the databases' own.
constexpr int64_t kFirstRecord = 0x00100000;

// Run at every open, so each statement must tolerate what already exists. The index on (db, oid)
// serves the snapshot query, which filters by db and orders by oid. AUTOINCREMENT keeps a deleted
// record's identifier from being given to a later record.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS records(
  oid INTEGER PRIMARY KEY AUTOINCREMENT,
  db INTEGER NOT NULL,
  props BLOB NOT NULL);
CREATE INDEX IF NOT EXISTS records_db ON records(db, oid);
CREATE TABLE IF NOT EXISTS watchers(
  db INTEGER NOT NULL,
  window INTEGER NOT NULL,
  opens INTEGER NOT NULL,
  PRIMARY KEY(db, window));
)sql";

// The first sort order of a database is the one view() uses when asked for 0. The backslash
// belongs to the categories' name, so a lookup without it finds nothing.
const DatabaseInfo kDatabases[] = {
    {Store::kContactsDatabase, u"Contacts Database", {Store::kFileAs, Store::kGivenName, Store::kSurname}},
    {Store::kCategoriesDatabase, u"\\Categories Database", {}},
};

// Owns one prepared statement. A statement that failed to prepare ignores its binds and reports
// SQLITE_ERROR from step(), so callers need to test only the step. Parameters count from 1,
// columns from 0.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  Statement& bind(int index, int64_t value) {
    if (stmt_) sqlite3_bind_int64(stmt_, index, value);
    return *this;
  }
  Statement& bindBlob(int index, const std::vector<uint8_t>& bytes) {
    // A null pointer would bind SQL NULL, which the NOT NULL props column refuses, so an empty
    // list of bytes passes a non-null pointer with length 0.
    if (stmt_) sqlite3_bind_blob(stmt_, index, bytes.empty() ? "" : static_cast<const void*>(bytes.data()),
                                 static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error.
  int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
  // Columns may be read only after step() has returned SQLITE_ROW; there is no check for a missing
  // statement here.
  int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::vector<uint8_t> blob(int column) const {
    // SQLite's pointer lasts only until the next step or the finalize, so the bytes are copied
    // out.
    const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, column));
    return std::vector<uint8_t>(data, data + sqlite3_column_bytes(stmt_, column));
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Present, non-empty values in ascending order ignoring case; the others last.
std::vector<int> sortRecords(const std::vector<Record>& records, CEPROPID sortProperty) {
  std::vector<int> order(records.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  if (sortProperty == 0) return order;
  std::vector<std::u16string> keys(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    if (const Property* key = findProperty(records[i].properties, sortProperty)) keys[i] = key->asText();
  }
  // The stable sort leaves records with equal keys, and those without one, in creation order. Keys
  // "smith", "" and "Acme" give the order 2, 0, 1.
  std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
    const std::u16string& first = keys[static_cast<size_t>(a)];
    const std::u16string& second = keys[static_cast<size_t>(b)];
    // With an empty key on either side, the first goes ahead only if it has a value and the second
    // has none. Two empty keys compare as equal, which the sort needs for a consistent order.
    if (first.empty() || second.empty()) return !first.empty() && second.empty();
    return _wcsicmp(first.c_str(), second.c_str()) < 0;
  });
  return order;
}

}  // namespace

// Searches linearly and returns the place in the sorted order, not the index into records.
int View::positionOf(CEOID oid) const {
  for (size_t i = 0; i < order.size(); ++i) {
    if ((*records)[static_cast<size_t>(order[i])].oid == oid) return static_cast<int>(i);
  }
  return -1;
}

const DatabaseInfo* Store::findDatabase(std::u16string_view name) {
  for (const DatabaseInfo& info : kDatabases) {
    // Comparing lengths first keeps a mere prefix of a name from matching; letter case is ignored.
    if (name.size() == info.name.size() && _wcsnicmp(std::u16string(name).c_str(), info.name.c_str(), name.size()) == 0) {
      return &info;
    }
  }
  return nullptr;
}

const DatabaseInfo* Store::findDatabase(CEOID oid) {
  for (const DatabaseInfo& info : kDatabases) {
    if (info.oid == oid) return &info;
  }
  return nullptr;
}

std::shared_ptr<Store> Store::current() {
  static std::mutex mutex;
  static std::shared_ptr<Store> store;
  std::lock_guard<std::mutex> lock(mutex);
  auto path = deviceDirectory() / "pim.db";
  // A changed device directory opens another store; the former one lives on while callers still
  // hold it. A failed open leaves null here, so the next call tries again.
  if (!store || store->path_ != path) store = open(path);
  return store;
}

std::shared_ptr<Store> Store::open(const std::filesystem::path& path) {
  sqlite3* db = nullptr;
  // SQLite's own locking is off for this connection, so every use of it after opening has to hold
  // mutex_.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    std::fprintf(stderr, "pim: cannot open %s: %s\n", path.c_str(), db ? sqlite3_errmsg(db) : "no memory");
    // SQLite can hand back a handle even when opening fails, and closing null does nothing.
    sqlite3_close(db);
    return nullptr;
  }
  // Set before the first statement, so that the preparation below also waits for other processes
  // instead of failing at once.
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Write-ahead log: readers never block the writer, and a killed process
  // leaves the last committed state.
  bool ready = exec(db, "PRAGMA journal_mode=WAL") && exec(db, "PRAGMA synchronous=NORMAL") &&
               exec(db, "BEGIN IMMEDIATE") && exec(db, kSchema);
  if (ready) {
    // The table sqlite_sequence exists only once an AUTOINCREMENT table does, so this follows the
    // schema. Seeding 0x000FFFFF makes the first record 0x00100000. BEGIN IMMEDIATE lets one
    // process at a time through, and the WHERE clause leaves an existing sequence alone.
    Statement seed(db, "INSERT INTO sqlite_sequence(name, seq) SELECT 'records', ? "
                       "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'records')");
    ready = seed.bind(1, kFirstRecord - 1).step() == SQLITE_DONE && exec(db, "COMMIT");
  }
  if (!ready) {
    std::fprintf(stderr, "pim: cannot prepare %s: %s\n", path.c_str(), sqlite3_errmsg(db));
    // The seed statement's scope has ended by now; an unfinalized statement would make this close
    // fail. Closing also rolls back the transaction if it is still open.
    sqlite3_close(db);
    return nullptr;
  }
  ChangeCounter changes;
  if (!changes.open(std::filesystem::path(path) += ".changes")) {
    std::fprintf(stderr, "pim: cannot map the change counter beside %s\n", path.c_str());
    sqlite3_close(db);
    return nullptr;
  }
  return std::shared_ptr<Store>(new Store(db, path, std::move(changes)));
}

Store::Store(sqlite3* db, std::filesystem::path path, ChangeCounter changes)
    : db_(db), path_(std::move(path)), changes_(std::move(changes)) {}

Store::~Store() { sqlite3_close(db_); }

std::shared_ptr<const std::vector<Record>> Store::snapshot(CEOID database) {
  // Every commit of any process moves the handheld's change counter on.
  const uint64_t changes = changes_.load();
  if (changes != seenChanges_) {
    seenChanges_ = changes;
    cache_.clear();
  }
  for (const Cached& cached : cache_) {
    if (cached.database == database) return cached.records;
  }
  auto records = std::make_shared<std::vector<Record>>();
  Statement select(db_, "SELECT oid, props FROM records WHERE db = ? ORDER BY oid");
  select.bind(1, database);
  int rc;
  while ((rc = select.step()) == SQLITE_ROW) {
    // A record whose bytes do not decode reads as having no properties.
    auto properties = decodeProperties(select.blob(1));
    records->push_back(Record{static_cast<CEOID>(select.integer(0)), properties ? *properties : PropertyList{}});
  }
  // A query that breaks off caches nothing, so a partial list is never served and the next call
  // starts afresh.
  if (rc != SQLITE_DONE) return nullptr;
  // This entry has no view and serves as the shared source of records; view() adds one further
  // entry per sort order.
  cache_.push_back(Cached{database, records, 0, nullptr});
  return records;
}

std::shared_ptr<const View> Store::view(CEOID database, CEPROPID sortProperty) {
  const DatabaseInfo* info = findDatabase(database);
  if (info == nullptr) return nullptr;
  // For the contacts 0 becomes kFileAs. The categories have no sort orders, so 0 stays 0 and means
  // creation order.
  if (sortProperty == 0 && !info->sortOrders.empty()) sortProperty = info->sortOrders.front();
  if (sortProperty != 0 &&
      std::find(info->sortOrders.begin(), info->sortOrders.end(), sortProperty) == info->sortOrders.end()) {
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  auto records = snapshot(database);
  if (!records) return nullptr;
  for (const Cached& cached : cache_) {
    if (cached.database == database && cached.view && cached.sortProperty == sortProperty) return cached.view;
  }
  auto view = std::make_shared<View>();
  // Views of different orders share one record list. A caller's view stays valid and unchanged
  // after the cache is cleared.
  view->records = records;
  view->order = sortRecords(*records, sortProperty);
  cache_.push_back(Cached{database, records, sortProperty, view});
  return view;
}

CEOID Store::write(CEOID database, CEOID record, const PropertyList& set, const std::vector<CEPROPID>& remove) {
  if (findDatabase(database) == nullptr) return 0;
  CEOID written = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    cache_.clear();
    // Takes the write lock before the record is read, so no other process can change it between
    // this read and the update.
    if (!exec(db_, "BEGIN IMMEDIATE")) return 0;
    PropertyList properties;
    bool ok = true;
    if (record != 0) {
      Statement select(db_, "SELECT props FROM records WHERE oid = ? AND db = ?");
      select.bind(1, record).bind(2, database);
      ok = select.step() == SQLITE_ROW;
      if (ok) {
        auto stored = decodeProperties(select.blob(0));
        if (stored) properties = *stored;
      }
    }
    // Removal comes first, so an identifier in both lists ends up with the value from set.
    for (CEPROPID id : remove) removeProperty(properties, id);
    for (const Property& property : set) putProperty(properties, property);
    if (ok && record != 0) {
      // The select above has already confirmed, within this transaction, that the record belongs
      // to the database.
      Statement update(db_, "UPDATE records SET props = ? WHERE oid = ?");
      ok = update.bindBlob(1, encodeProperties(properties)).bind(2, record).step() == SQLITE_DONE;
      written = record;
    } else if (ok) {
      Statement insert(db_, "INSERT INTO records(db, props) VALUES(?, ?)");
      ok = insert.bind(1, database).bindBlob(2, encodeProperties(properties)).step() == SQLITE_DONE;
      // The value is kept per connection, and mutex_ is held, so it belongs to the insert just
      // made.
      written = static_cast<CEOID>(sqlite3_last_insert_rowid(db_));
    }
    if (!ok || !exec(db_, "COMMIT")) {
      exec(db_, "ROLLBACK");
      return 0;
    }
    // Bumped only after the commit. In the reverse order another process could note the new count,
    // read the old rows and keep them.
    changes_.bump();
  }
  notify(database, written, record == 0 ? DB_CEOID_CREATED : DB_CEOID_CHANGED);
  return written;
}

bool Store::remove(CEOID database, CEOID record) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    cache_.clear();
    Statement erase(db_, "DELETE FROM records WHERE oid = ? AND db = ?");
    // Without an explicit transaction the delete commits as the step finishes. No changed row
    // means no such record in that database, and then nobody is notified.
    if (erase.bind(1, record).bind(2, database).step() != SQLITE_DONE || sqlite3_changes(db_) == 0) return false;
    changes_.bump();
  }
  notify(database, record, DB_CEOID_RECORD_DELETED);
  return true;
}

void Store::watch(CEOID database, HWND window) {
  std::lock_guard<std::mutex> lock(mutex_);
  // One row per database and window counts the opens, so a window opened twice still gets one
  // message per change.
  Statement insert(db_, "INSERT INTO watchers(db, window, opens) VALUES(?, ?, 1) "
                        "ON CONFLICT(db, window) DO UPDATE SET opens = opens + 1");
  insert.bind(1, database).bind(2, static_cast<int64_t>(reinterpret_cast<uintptr_t>(window))).step();
}

void Store::unwatch(CEOID database, HWND window) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto value = static_cast<int64_t>(reinterpret_cast<uintptr_t>(window));
  Statement lower(db_, "UPDATE watchers SET opens = opens - 1 WHERE db = ? AND window = ?");
  lower.bind(1, database).bind(2, value).step();
  Statement drop(db_, "DELETE FROM watchers WHERE db = ? AND window = ? AND opens <= 0");
  drop.bind(1, database).bind(2, value).step();
}

void Store::notify(CEOID database, CEOID record, UINT message) {
  // The windows are collected first and posted to without the lock, which is taken again only to
  // drop a dead one.
  std::vector<int64_t> windows;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement select(db_, "SELECT window FROM watchers WHERE db = ?");
    select.bind(1, database);
    while (select.step() == SQLITE_ROW) windows.push_back(select.integer(0));
  }
  for (int64_t value : windows) {
    HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
    // The message carries the record in wParam and the database in lParam. A failed post alone
    // does not end the registration; the window must also be gone.
    if (PostMessageW(window, message, record, static_cast<LPARAM>(database))) continue;
    // The window's process ended without closing its opens.
    if (!IsWindow(window)) {
      std::lock_guard<std::mutex> lock(mutex_);
      Statement drop(db_, "DELETE FROM watchers WHERE db = ? AND window = ?");
      drop.bind(1, database).bind(2, value).step();
    }
  }
}

}  // namespace hdk::pim
