// Opening a box-sized table and ordering it four ways, and one insert and
// delete in it, measured against SQLite doing the same on the same records
// (a file database with the four orders as indexes). Each SQLite figure
// carries the table's time as a ratio to SQLite's.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <string>

#include "MemoryStream.h"
#include "Table.h"
#include "TempDevice.h"
#include "win32/files.h"

namespace {

using namespace RecordDb;

constexpr int kRecords = 10000;
constexpr const WCHAR* kTablePath = u"\\Inbox.dat";

enum FieldId : uint32_t { cIdField = 1, cDateField, cNameField, cNumberField, cTextField, cStatusField,
                          cValidityField, cCentreField, cRecipientsField, cPagesField, cBoxField };

std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

struct Message {
  uint32_t id;
  std::string date, name, number, text, centre;
  int status;
};

// Everything follows from i, so both databases get the same messages. The multipliers scatter the
// dates, so the date order differs from the file order: i = 1 gives day 24 at 17:29. Over the
// 10000 records each of the 500 names occurs 20 times and each of the 10 statuses 1000 times, so
// those two orders have many equal keys.
Message message(int i) {
  const int day = 1 + (i * 7919) % 28, minute = (i * 104729) % 1440;
  char date[32];
  std::snprintf(date, sizeof date, "2026-11-%02d, %02d:%02d", day, minute / 60, minute % 60);
  return {static_cast<uint32_t>(i + 1), date, "Contact " + std::to_string((i * 31) % 500),
          "+4917" + std::to_string(1000000 + i), "Message text number " + std::to_string(i) + " with some words in it.",
          "+491710760000", i % 10};
}

Record record(const Message& m) {
  const uint8_t recipients[20] = {1, 2, 3};
  const std::u16string date = wide(m.date), name = wide(m.name), number = wide(m.number), text = wide(m.text),
                       centre = wide(m.centre);
  Record r;
  r.addField(cBoxField, Data(true));
  r.addField(cPagesField, Data(Int(1)));
  r.addField(cRecipientsField, Data(Bytes(recipients), sizeof recipients));
  r.addField(cCentreField, Data(String(centre.c_str())));
  r.addField(cValidityField, Data(Int(255)));
  r.addField(cStatusField, Data(Int(m.status)));
  r.addField(cTextField, Data(String(text.c_str())));
  r.addField(cNumberField, Data(String(number.c_str())));
  r.addField(cNameField, Data(String(name.c_str())));
  r.addField(cDateField, Data(String(date.c_str())));
  r.addField(cIdField, Data::makeId(m.id));
  return r;
}

// These match the SQLite side: the primary key, byDate, byName and byStatus. The id as second key
// settles messages of the same minute. Index 1 is also the one the insert benchmark uses to find
// its record.
void createIndexes(Table& table) {
  const uint32_t dateKeys[] = {cDateField, cIdField};
  table.createIndex(1, cIdField, 1);
  table.createIndex(2, dateKeys, nullptr, 2);
  table.createIndex(3, cNameField, 1);
  table.createIndex(4, cStatusField, 1);
}

class Fixture {
 public:
  Fixture() {
    // The records are written in one go: appended one by one, each would
    // wait for the write-through file to reach the storage.
    MemoryStream bytes;
    // Records written one after another into one memory stream have the layout of a table file,
    // which has no header or padding.
    for (int i = 0; i < kRecords; ++i) record(message(i)).write(bytes);
    HANDLE file = CreateFileW(kTablePath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.bytes().data(), static_cast<DWORD>(bytes.bytes().size()), &written, nullptr);
    // The file was opened without sharing, so it has to be closed before a table can open the same
    // path.
    CloseHandle(file);
    sqlitePath_ = (device_.path() / "inbox.sqlite").string();
    sqlite3* db = nullptr;
    sqlite3_open(sqlitePath_.c_str(), &db);
    // The batch ends by opening a transaction that is committed after the last insert; without it
    // each of the 10000 inserts would be a transaction of its own.
    sqlite3_exec(db,
                 "CREATE TABLE inbox(id INTEGER PRIMARY KEY, date TEXT, name TEXT, number TEXT, text TEXT, "
                 "status INTEGER, validity INTEGER, centre TEXT, recipients BLOB, pages INTEGER, box INTEGER);"
                 "CREATE INDEX byDate ON inbox(date, id); CREATE INDEX byName ON inbox(name);"
                 "CREATE INDEX byStatus ON inbox(status); BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    // The literals fill the columns that do not vary: validity 255, 20 bytes of recipients, one
    // page and the box. The seven parameters are numbered as bindAndStep binds them, with the
    // centre as 7 after the literal 255.
    sqlite3_prepare_v2(db, "INSERT INTO inbox VALUES(?,?,?,?,?,?,255,?,zeroblob(20),1,1)", -1, &insert, nullptr);
    for (int i = 0; i < kRecords; ++i) bindAndStep(insert, message(i));
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }

  static void bindAndStep(sqlite3_stmt* insert, const Message& m) {
    // Bindings outlast this call while the message may be a temporary, so SQLITE_TRANSIENT makes
    // SQLite take its own copy of each text.
    sqlite3_bind_int64(insert, 1, m.id);
    sqlite3_bind_text(insert, 2, m.date.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, m.name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 4, m.number.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 5, m.text.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 6, m.status);
    sqlite3_bind_text(insert, 7, m.centre.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    // A statement that has been stepped must be reset before new values can be bound to it.
    sqlite3_reset(insert);
  }

  const std::string& sqlitePath() const { return sqlitePath_; }

 private:
  // Members are constructed before the constructor's body runs, so the device exists when the
  // files are made. Being declared first, it is also destroyed last.
  hdk::testing::TempDevice device_;
  std::string sqlitePath_;
};

// The mean real time of an iteration of the table's benchmarks, kept for
// the ratio the SQLite benchmark after each reports.
double g_tableOpenMs = 0, g_tableInsertMs = 0;

// The clock starts at construction, so an instance belongs after the setup and right before the
// loop, with end() right after it. The library may run a benchmark function several times with
// different iteration counts; each run overwrites the figure, and the last one stays.
class MeanTime {
 public:
  explicit MeanTime(double& into) : into_(into), start_(std::chrono::steady_clock::now()) {}
  void end(const benchmark::State& state) {
    // A run without iterations would divide by zero; the earlier figure is kept instead.
    if (state.iterations() > 0)
      into_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count() /
              static_cast<double>(state.iterations());
  }

 private:
  double& into_;
  std::chrono::steady_clock::time_point start_;
};

// Built on the first call and shared by all four benchmarks, so a benchmark that changes the data
// has to put it back.
Fixture& fixture() {
  static Fixture shared;
  return shared;
}

void BM_TableOpenAndOrderFourWays(benchmark::State& state) {
  // Called ahead of the timer, so that building the two databases is not measured when this
  // benchmark is the first to run.
  fixture();
  MeanTime mean(g_tableOpenMs);
  for (auto _ : state) {
    // Declared inside the loop, so that each iteration reads the file anew and also pays for
    // closing the table.
    Table table;
    table.open(kTablePath);
    createIndexes(table);
    benchmark::DoNotOptimize(table.getCount());
  }
  mean.end(state);
}
BENCHMARK(BM_TableOpenAndOrderFourWays)->Unit(benchmark::kMillisecond);

void BM_SqliteOpenAndOrderFourWays(benchmark::State& state) {
  const char* orders[] = {"SELECT * FROM inbox ORDER BY id", "SELECT * FROM inbox ORDER BY date, id",
                          "SELECT * FROM inbox ORDER BY name", "SELECT * FROM inbox ORDER BY status"};
  fixture();
  double sqliteMs = 0;
  MeanTime mean(sqliteMs);
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open(fixture().sqlitePath().c_str(), &db);
    int rows = 0;
    // Every row of every order is stepped through, 40000 rows an iteration, since SQLite produces
    // an order only as its rows are fetched.
    for (const char* order : orders) {
      sqlite3_stmt* select = nullptr;
      sqlite3_prepare_v2(db, order, -1, &select, nullptr);
      while (sqlite3_step(select) == SQLITE_ROW) ++rows;
      sqlite3_finalize(select);
    }
    sqlite3_close(db);
    benchmark::DoNotOptimize(rows);
  }
  mean.end(state);
  // 5 ms for the table against 20 ms for SQLite gives 0.25, so below 1 the table is faster. The
  // table's benchmark must have run earlier in the same process; if a filter leaves it out, the
  // ratio is 0.
  if (sqliteMs > 0) state.counters["ratio_table_to_sqlite"] = g_tableOpenMs / sqliteMs;
}
BENCHMARK(BM_SqliteOpenAndOrderFourWays)->Unit(benchmark::kMillisecond);

void BM_TableInsertAndDelete(benchmark::State& state) {
  fixture();
  Table table;
  table.open(kTablePath);
  createIndexes(table);
  // Its id is 10001, one above the highest in the table, so it clashes with no stored message.
  const Record extra = record(message(kRecords));
  MeanTime mean(g_tableInsertMs);
  for (auto _ : state) {
    uint32_t size = 0;
    table.append(extra);
    Index* index = nullptr;
    table.getIndex(1, index);
    // The new record has the highest id, so with ids ascending it is the last in index 1: ordinal
    // 10000 of 10001 records. `size` receives its position in the file, which deleteRecord needs.
    // The record is also the last in the file, so the delete has no later bytes to move, and the
    // next iteration finds the table as it was.
    index->get(table.getCount() - 1, size);
    table.deleteRecord(size);
  }
  mean.end(state);
}
BENCHMARK(BM_TableInsertAndDelete)->Unit(benchmark::kMillisecond);

void BM_SqliteInsertAndDelete(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(fixture().sqlitePath().c_str(), &db);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO inbox VALUES(?,?,?,?,?,?,255,?,zeroblob(20),1,1)", -1, &insert, nullptr);
  const Message extra = message(kRecords);
  double sqliteMs = 0;
  MeanTime mean(sqliteMs);
  // No transaction is open here, so the insert and the delete each commit by themselves, much as
  // each change to the table goes to its write-through file. The insert is prepared once, while
  // the delete is parsed again in every iteration and that cost is part of the figure.
  for (auto _ : state) {
    Fixture::bindAndStep(insert, extra);
    sqlite3_exec(db, ("DELETE FROM inbox WHERE id=" + std::to_string(extra.id)).c_str(), nullptr, nullptr, nullptr);
  }
  mean.end(state);
  if (sqliteMs > 0) state.counters["ratio_table_to_sqlite"] = g_tableInsertMs / sqliteMs;
  // sqlite3_close refuses to close a connection that still has an unfinalized statement, so this
  // comes first.
  sqlite3_finalize(insert);
  sqlite3_close(db);
}
BENCHMARK(BM_SqliteInsertAndDelete)->Unit(benchmark::kMillisecond);

}  // namespace
