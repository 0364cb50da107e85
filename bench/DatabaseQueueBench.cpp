// Updates the progress and state of 100,000 transfer rows through the
// database queue, beside raw prepared SQLite updates of the same rows on the
// same file, in turns, and prints the rates and their ratios.
//
//   bench_database_queue [--runs N] [rows] [folder]
//
// Each way runs inside one transaction, as a transfer engine's batch does:
//   raw      one prepared statement, bound and stepped per row;
//   queue    one queue block that runs every row's update;
//   per-row  one queue block per row (the caller's thread waits for each).

#include <sqlite3.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/Comparison.h"
#include "storage/QKSQLite.h"

namespace {

constexpr const char* kUpdate = "update TransferRows set progress = ?, state = ? where taskId = ?";

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string taskId(int i) {
  return "task-" + std::to_string(i);
}

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "bench_database_queue: %s failed\n", what);
    std::exit(1);
  }
}

void createRows(const std::string& path, int rows) {
  QKSQLiteDatabase db(path);
  check(db.open(), "open");
  check(db.executeStatements("create table TransferRows(taskId text primary key, progress text, "
                             "state text)"),
        "create");
  check(db.beginTransaction(), "begin");
  for (int i = 0; i < rows; ++i) {
    check(db.executeUpdate("insert into TransferRows values(?, '0', '0')", {taskId(i)}), "insert");
  }
  check(db.commit(), "commit");
}

// A connection set up as the wrapper sets up its own, kept open over the
// runs as the queue's is.
struct RawConnection {
  explicit RawConnection(const std::string& path) {
    check(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "raw open");
    sqlite3_busy_timeout(db, QKSQLiteDatabase::kBusyTimeoutMilliseconds);
    sqlite3_exec(db, "PRAGMA secure_delete = ON", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    check(sqlite3_prepare_v2(db, kUpdate, -1, &statement, nullptr) == SQLITE_OK, "raw prepare");
  }
  ~RawConnection() {
    sqlite3_finalize(statement);
    sqlite3_close(db);
  }
  sqlite3* db = nullptr;
  sqlite3_stmt* statement = nullptr;
};

// Untimed: each way starts from an empty log and its own cache filled, as
// the other ways' writes leave it stale.
void warmUp(sqlite3* db) {
  sqlite3_exec(db,
               "PRAGMA wal_checkpoint(TRUNCATE); select sum(length(progress)) from TransferRows",
               nullptr, nullptr, nullptr);
}

double raw(RawConnection& connection, int rows, int round) {
  sqlite3* db = connection.db;
  sqlite3_stmt* statement = connection.statement;
  auto start = Clock::now();
  check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK, "raw begin");
  for (int i = 0; i < rows; ++i) {
    std::string progress = std::to_string(round * 100 + i % 100);
    std::string state = std::to_string(round % 6);
    std::string id = taskId(i);
    sqlite3_bind_text(statement, 1, progress.data(), static_cast<int>(progress.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, state.data(), static_cast<int>(state.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 3, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
    check(sqlite3_step(statement) == SQLITE_DONE, "raw step");
    sqlite3_reset(statement);
  }
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "raw commit");
  return secondsSince(start);
}

double queueBatch(QKSQLiteDatabaseQueue& queue, int rows, int round) {
  auto start = Clock::now();
  bool ok = queue.inTransaction([&](QKSQLiteDatabase* db, platform::Error* error) {
    for (int i = 0; i < rows; ++i) {
      if (!db->executeUpdate(
              kUpdate,
              {std::to_string(round * 100 + i % 100), std::to_string(round % 6), taskId(i)},
              error)) {
        return false;
      }
    }
    return true;
  });
  check(ok, "queue batch");
  return secondsSince(start);
}

double queuePerRow(QKSQLiteDatabaseQueue& queue, int rows, int round) {
  auto start = Clock::now();
  bool ok = true;
  queue.inDatabase([&](QKSQLiteDatabase* db) { ok = db && db->beginTransaction(); });
  for (int i = 0; i < rows && ok; ++i) {
    queue.inDatabase([&](QKSQLiteDatabase* db) {
      ok = db->executeUpdate(
          kUpdate, {std::to_string(round * 100 + i % 100), std::to_string(round % 6), taskId(i)});
    });
  }
  queue.inDatabase([&](QKSQLiteDatabase* db) { ok = ok && db->commit(); });
  check(ok, "queue per row");
  return secondsSince(start);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = qkbench::takeRuns(argc, argv);
  int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  std::filesystem::path folder = argc > 2
                                     ? std::filesystem::path(argv[2])
                                     : std::filesystem::temp_directory_path() /
                                           ("bench-database-queue-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "transfers.sqlite").string();
  createRows(path, rows);

  QKSQLiteDatabaseQueue queue(path);
  RawConnection connection(path);
  // Every run writes values of its own, so that no update finds its row as
  // it would leave it.
  int round = 0;
  auto samples = qkbench::inTurns(
      runs, {[&] {
               queue.inDatabase([](QKSQLiteDatabase* db) { warmUp(db->handle()); });
               return queueBatch(queue, rows, ++round);
             },
             [&] {
               queue.inDatabase([](QKSQLiteDatabase* db) { warmUp(db->handle()); });
               return queuePerRow(queue, rows, ++round);
             },
             [&] {
               warmUp(connection.db);
               return raw(connection, rows, ++round);
             }});
  queue.close();

  const auto reading = qkbench::Reading::throughput(rows, "rows/s");
  const std::string rowsText = std::to_string(rows) + " rows";
  qkbench::print("queue, one block, " + rowsText, reading, "queue, one block", samples[0],
                 "raw prepared updates", samples[2]);
  qkbench::print("queue, block per row, " + rowsText, reading, "queue, block per row", samples[1],
                 "raw prepared updates", samples[2]);
  std::filesystem::remove_all(folder);
  return 0;
}
