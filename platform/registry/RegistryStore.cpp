#include "RegistryStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <random>

#include "hdk/Text.h"
#include "win32/errors.h"

namespace hdk::registry {
namespace {

// Long enough to ride out another process's burst of writes on a loaded
// machine; a registry call that waits this long has found a stuck writer.
constexpr int kBusyTimeoutMs = 60000;

constexpr const char* kSchema = R"sql(
CREATE TABLE keys(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  parent INTEGER NOT NULL,
  name BLOB NOT NULL,
  folded BLOB NOT NULL,
  UNIQUE(parent, folded));
CREATE TABLE vals(
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  key INTEGER NOT NULL,
  name BLOB NOT NULL,
  folded BLOB NOT NULL,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  UNIQUE(key, folded));
)sql";

const std::u16string kRootNames[] = {u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER", u"HKEY_LOCAL_MACHINE"};

void configure(Connection& db) {
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  // Write-ahead log: readers never block the writer, and a crash mid-commit
  // leaves the last committed state. NORMAL syncing keeps that guarantee for
  // a killed process.
  db.exec("PRAGMA journal_mode=WAL");
  db.exec("PRAGMA synchronous=NORMAL");
}

// Builds a complete database under a temporary name and links it into place,
// so that no process ever opens a half-made registry and an existing file is
// never replaced.
void createDatabase(const std::filesystem::path& file) {
  std::random_device random;
  auto temp = file;
  temp += ".new-" + std::to_string(getpid()) + "-" + std::to_string(random());
  {
    auto db = Connection::create(temp);
    configure(db);
    db.exec(kSchema);
    for (KeyId id = kClassesRoot; id <= kLocalMachine; ++id) {
      const auto& name = kRootNames[id - 1];
      Statement insert(db, "INSERT INTO keys(id, parent, name, folded) VALUES(?, 0, ?, ?)");
      insert.bind(1, id).bindText(2, name).bindText(3, foldCase(name)).step();
    }
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  std::filesystem::remove(temp.string() + "-wal");
  std::filesystem::remove(temp.string() + "-shm");
  if (link(temp.c_str(), file.c_str()) != 0 && errno != EEXIST) {
    int err = errno;
    std::filesystem::remove(temp);
    throw SqlError(SQLITE_CANTOPEN, "cannot create " + file.string() + ": " + std::strerror(err));
  }
  std::filesystem::remove(temp);
}

void checkHeader(const std::filesystem::path& file) {
  static const char kMagic[16] = "SQLite format 3";
  char header[16] = {};
  std::ifstream in(file, std::ios::binary);
  in.read(header, sizeof header);
  if (in.gcount() != sizeof header || std::memcmp(header, kMagic, sizeof header) != 0) {
    throw SqlError(SQLITE_NOTADB, "the registry database " + file.string() +
                                      " is truncated or is not a registry database; it was left as it is");
  }
}

void checkContents(Connection& db, const std::filesystem::path& file) {
  try {
    Statement check(db, "PRAGMA quick_check");
    std::string verdict;
    while (check.step()) {
      auto bytes = check.blob(0);
      verdict.assign(bytes.begin(), bytes.end());
      if (verdict != "ok") break;
    }
    if (verdict != "ok") throw SqlError(SQLITE_CORRUPT, verdict);
    Statement roots(db, "SELECT count(*) FROM keys WHERE id IN (1, 2, 3) AND parent = 0");
    roots.step();
    if (roots.integer(0) != 3) throw SqlError(SQLITE_CORRUPT, "the predefined keys are missing");
    Statement values(db, "SELECT count(*) FROM vals WHERE 0");
    values.step();
  } catch (const SqlError& e) {
    throw SqlError(SQLITE_CORRUPT, "the registry database " + file.string() + " is corrupt (" + e.what() +
                                       "); it was left as it is");
  }
}

LONG codeFor(const SqlError& e) {
  switch (e.code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return ERROR_BUSY;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return ERROR_BADDB;
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
      return ERROR_CANTWRITE;
    default:
      return ERROR_GEN_FAILURE;
  }
}

}  // namespace

std::unique_ptr<RegistryStore> RegistryStore::open(const std::filesystem::path& file) {
  if (!std::filesystem::exists(file)) createDatabase(file);
  checkHeader(file);
  std::optional<Connection> db;
  try {
    db.emplace(Connection::openExisting(file));
    configure(*db);
  } catch (const SqlError& e) {
    throw SqlError(e.code, "the registry database " + file.string() + " cannot be opened (" + e.what() +
                               "); it was left as it is");
  }
  checkContents(*db, file);
  return std::unique_ptr<RegistryStore>(new RegistryStore(std::move(*db)));
}

template <typename Body>
LONG RegistryStore::transaction(bool write, Body body) {
  try {
    db_.exec(write ? "BEGIN IMMEDIATE" : "BEGIN");
  } catch (const SqlError& e) {
    return codeFor(e);
  }
  try {
    LONG result = body();
    if (result == ERROR_SUCCESS) {
      db_.exec("COMMIT");
    } else {
      db_.exec("ROLLBACK");
    }
    return result;
  } catch (const SqlError& e) {
    if (!sqlite3_get_autocommit(db_.get())) {
      try {
        db_.exec("ROLLBACK");
      } catch (const SqlError&) {
      }
    }
    return codeFor(e);
  }
}

bool RegistryStore::keyExists(KeyId key) {
  Statement q(db_, "SELECT 1 FROM keys WHERE id = ?");
  return q.bind(1, key).step();
}

std::optional<KeyId> RegistryStore::child(KeyId parent, const std::u16string& name) {
  Statement q(db_, "SELECT id FROM keys WHERE parent = ? AND folded = ?");
  if (!q.bind(1, parent).bindText(2, foldCase(name)).step()) return std::nullopt;
  return q.integer(0);
}

LONG RegistryStore::findKey(KeyId from, const std::vector<std::u16string>& path, KeyId& found) {
  return transaction(false, [&]() -> LONG {
    if (!keyExists(from)) return ERROR_KEY_DELETED;
    KeyId at = from;
    for (const auto& part : path) {
      auto next = child(at, part);
      if (!next) return ERROR_FILE_NOT_FOUND;
      at = *next;
    }
    found = at;
    return ERROR_SUCCESS;
  });
}

LONG RegistryStore::createKey(KeyId from, const std::vector<std::u16string>& path, KeyId& found, bool& created) {
  return transaction(true, [&]() -> LONG {
    if (!keyExists(from)) return ERROR_KEY_DELETED;
    KeyId at = from;
    created = false;
    for (const auto& part : path) {
      if (auto next = child(at, part)) {
        at = *next;
        continue;
      }
      Statement insert(db_, "INSERT INTO keys(parent, name, folded) VALUES(?, ?, ?)");
      insert.bind(1, at).bindText(2, part).bindText(3, foldCase(part)).step();
      at = sqlite3_last_insert_rowid(db_.get());
      created = true;
    }
    found = at;
    return ERROR_SUCCESS;
  });
}

LONG RegistryStore::deleteKey(KeyId from, const std::vector<std::u16string>& path) {
  return transaction(true, [&]() -> LONG {
    if (!keyExists(from)) return ERROR_KEY_DELETED;
    KeyId at = from;
    for (const auto& part : path) {
      auto next = child(at, part);
      if (!next) return ERROR_FILE_NOT_FOUND;
      at = *next;
    }
    if (at <= kLocalMachine) return ERROR_ACCESS_DENIED;
    Statement tree(db_, R"sql(
      WITH RECURSIVE sub(id) AS (SELECT ? UNION ALL SELECT keys.id FROM keys JOIN sub ON keys.parent = sub.id)
      SELECT id FROM sub)sql");
    tree.bind(1, at);
    std::vector<KeyId> ids;
    while (tree.step()) ids.push_back(tree.integer(0));
    for (KeyId id : ids) {
      Statement values(db_, "DELETE FROM vals WHERE key = ?");
      values.bind(1, id).step();
      Statement key(db_, "DELETE FROM keys WHERE id = ?");
      key.bind(1, id).step();
    }
    return ERROR_SUCCESS;
  });
}

LONG RegistryStore::queryValue(KeyId key, const std::u16string& name, Value& value) {
  return transaction(false, [&]() -> LONG {
    if (!keyExists(key)) return ERROR_KEY_DELETED;
    Statement q(db_, "SELECT name, type, data FROM vals WHERE key = ? AND folded = ?");
    if (!q.bind(1, key).bindText(2, foldCase(name)).step()) return ERROR_FILE_NOT_FOUND;
    value.name = q.text(0);
    value.type = static_cast<DWORD>(q.integer(1));
    value.data = q.blob(2);
    return ERROR_SUCCESS;
  });
}

LONG RegistryStore::setValue(KeyId key, const std::u16string& name, DWORD type, const BYTE* data, DWORD size) {
  return transaction(true, [&]() -> LONG {
    if (!keyExists(key)) return ERROR_KEY_DELETED;
    // An existing value keeps its name's spelling and its place in enumeration.
    Statement upsert(db_, R"sql(
      INSERT INTO vals(key, name, folded, type, data) VALUES(?, ?, ?, ?, ?)
      ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data)sql");
    upsert.bind(1, key).bindText(2, name).bindText(3, foldCase(name)).bind(4, type).bindBlob(5, data, size).step();
    return ERROR_SUCCESS;
  });
}

LONG RegistryStore::deleteValue(KeyId key, const std::u16string& name) {
  return transaction(true, [&]() -> LONG {
    if (!keyExists(key)) return ERROR_KEY_DELETED;
    Statement del(db_, "DELETE FROM vals WHERE key = ? AND folded = ?");
    del.bind(1, key).bindText(2, foldCase(name)).step();
    return sqlite3_changes(db_.get()) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

LONG RegistryStore::enumKey(KeyId key, DWORD index, std::u16string& name) {
  return transaction(false, [&]() -> LONG {
    if (!keyExists(key)) return ERROR_KEY_DELETED;
    Statement q(db_, "SELECT name FROM keys WHERE parent = ? ORDER BY folded LIMIT 1 OFFSET ?");
    if (!q.bind(1, key).bind(2, index).step()) return ERROR_NO_MORE_ITEMS;
    name = q.text(0);
    return ERROR_SUCCESS;
  });
}

LONG RegistryStore::enumValue(KeyId key, DWORD index, Value& value) {
  return transaction(false, [&]() -> LONG {
    if (!keyExists(key)) return ERROR_KEY_DELETED;
    Statement q(db_, "SELECT name, type, data FROM vals WHERE key = ? ORDER BY seq LIMIT 1 OFFSET ?");
    if (!q.bind(1, key).bind(2, index).step()) return ERROR_NO_MORE_ITEMS;
    value.name = q.text(0);
    value.type = static_cast<DWORD>(q.integer(1));
    value.data = q.blob(2);
    return ERROR_SUCCESS;
  });
}

LONG RegistryStore::queryInfo(KeyId key, KeyInfo& info) {
  return transaction(false, [&]() -> LONG {
    if (!keyExists(key)) return ERROR_KEY_DELETED;
    Statement keys(db_, "SELECT count(*), coalesce(max(length(name)), 0) FROM keys WHERE parent = ?");
    keys.bind(1, key).step();
    info.subKeys = static_cast<DWORD>(keys.integer(0));
    info.maxSubKeyChars = static_cast<DWORD>(keys.integer(1) / 2);
    Statement values(db_,
                     "SELECT count(*), coalesce(max(length(name)), 0), coalesce(max(length(data)), 0) "
                     "FROM vals WHERE key = ?");
    values.bind(1, key).step();
    info.values = static_cast<DWORD>(values.integer(0));
    info.maxValueNameChars = static_cast<DWORD>(values.integer(1) / 2);
    info.maxValueBytes = static_cast<DWORD>(values.integer(2));
    return ERROR_SUCCESS;
  });
}

}  // namespace hdk::registry
