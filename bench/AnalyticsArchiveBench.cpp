// Saves analytics events through the archive beside raw prepared SQLite
// inserts of the same bytes, in turns, and prints the rates and their ratio.
// Both are as durable over a kill -9 (what a returned save promises): the
// archive appends each event with one write; SQLite commits each insert in
// its own transaction, in WAL mode with synchronous NORMAL.
//
// Then the drain: batches of 20 taken off the front of a full backlog, as
// accepted reports remove them, beside SQLite deleting its 20 oldest rows.
//
//   bench_analytics_archive [--runs N] [events] [folder]
//   goal: ours at least 0.5 of SQLite's rate, both times

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "analytics/sdk/Archiving.h"
#include "bench/Comparison.h"
#include "platform/foundation/AppDirectories.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "bench_analytics_archive: %s failed\n", what);
    std::exit(1);
  }
}

ArchivingEventValues eventNumber(int i) {
  ArchivingEventValues values;
  values.randomValue = std::to_string(1000000 + i);
  values.iC = "0";
  values.timesTampEvent = std::to_string(1700000000000LL + i);
  values.networkStatus = "1";
  values.category = "iPh_transmission";
  values.action = "upload_click_complete";
  values.value = 1;
  values.customParams = Json::array({{{"type", "照片"}}, {{"amount", i % 9 + 1}}});
  values.sessionId = "1234567";
  values.visit = i + 1;
  values.timestampFirst = "1700000000000";
  values.timestampPre = std::to_string(1700000000000LL + i - 1);
  values.timestampCur = std::to_string(1700000000000LL + i);
  return values;
}

// The bytes the archive keeps of each event.
std::string payloadOf(const ArchivingEventValues& values) {
  return Archiving::eventWithValues(values).encodedText();
}

double ours(const std::vector<ArchivingEventValues>& events) {
  auto& archive = Archiving::singleton();
  fs::remove(archive.filePath());
  archive.resetForTesting();
  const auto start = Clock::now();
  for (const auto& values : events) archive.saveEventWithRandomValue(values);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  check(archive.count() == events.size(), "archive count");
  return seconds;
}

double sqlite(const fs::path& path, const std::vector<std::string>& payloads) {
  fs::remove(path);
  fs::remove(path.string() + "-wal");
  fs::remove(path.string() + "-shm");
  sqlite3* db = nullptr;
  check(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "sqlite open");
  sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
  check(sqlite3_exec(db, "create table Events(id integer primary key, payload blob)", nullptr, nullptr, nullptr) ==
            SQLITE_OK,
        "sqlite create");
  sqlite3_stmt* insert = nullptr;
  check(sqlite3_prepare_v2(db, "insert into Events(payload) values(?)", -1, &insert, nullptr) == SQLITE_OK,
        "sqlite prepare");
  const auto start = Clock::now();
  for (const auto& payload : payloads) {
    // Autocommit: one transaction per event.
    sqlite3_bind_blob(insert, 1, payload.data(), static_cast<int>(payload.size()), SQLITE_STATIC);
    check(sqlite3_step(insert) == SQLITE_DONE, "sqlite step");
    sqlite3_reset(insert);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  sqlite3_finalize(insert);
  sqlite3_close(db);
  return seconds;
}

// Fills the archive with the events (not timed), then takes `batches` batches
// of 20 off its front as accepted reports do; the seconds of that, and the
// longest single batch in `worst`.
double oursDrain(const std::vector<ArchivingEventValues>& events, int batches, double& worst) {
  auto& archive = Archiving::singleton();
  fs::remove(archive.filePath());
  archive.resetForTesting();
  for (const auto& values : events) archive.saveEventWithRandomValue(values);
  worst = 0;
  const auto start = Clock::now();
  for (int b = 0; b < batches; ++b) {
    const auto one = Clock::now();
    archive.removeEvent(archive.oldestEvents(20), 20);
    worst = std::max(worst, std::chrono::duration<double>(Clock::now() - one).count());
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  check(archive.count() == events.size() - static_cast<size_t>(batches) * 20, "drained count");
  return seconds;
}

double sqliteDrain(const fs::path& path, const std::vector<std::string>& payloads, int batches) {
  sqlite(path, payloads);
  sqlite3* db = nullptr;
  check(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "sqlite open");
  sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
  sqlite3_stmt* oldest = nullptr;
  check(sqlite3_prepare_v2(
            db, "delete from Events where id in (select id from Events order by id limit 20)", -1,
            &oldest, nullptr) == SQLITE_OK,
        "sqlite prepare");
  const auto start = Clock::now();
  for (int b = 0; b < batches; ++b) {
    check(sqlite3_step(oldest) == SQLITE_DONE, "sqlite delete");
    sqlite3_reset(oldest);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  sqlite3_finalize(oldest);
  sqlite3_close(db);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = qkbench::takeRuns(argc, argv);
  const int count = argc > 1 ? std::atoi(argv[1]) : 5000;
  const fs::path folder = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "bench-analytics-archive";
  check(count > 0 && static_cast<size_t>(count) <= Archiving::kMaxEvents, "the event count (1 to 10000)");
  fs::create_directories(folder);
  platform::AppDirectories::setHome(folder / "home");
  std::vector<ArchivingEventValues> events;
  std::vector<std::string> payloads;
  for (int i = 0; i < count; ++i) {
    events.push_back(eventNumber(i));
    payloads.push_back(payloadOf(events.back()));
  }
  const fs::path database = folder / "events.sqlite";
  const auto pair = qkbench::alternate(runs, [&] { return ours(events); }, [&] { return sqlite(database, payloads); });
  qkbench::print("Saving " + std::to_string(count) + " analytics events, each durable over a kill",
                 qkbench::Reading::throughput(count, "events/s"), "archive appends", pair.ours,
                 "SQLite WAL inserts", pair.anchor, "at least 0.5");

  // The drain: accepted batches of 20 taken off a full backlog while saves
  // wait for the archive's lock.
  const int batches = count / 20 / 2;
  double worst = 0;
  double worstOfAll = 0;
  const auto drain = qkbench::alternate(
      runs,
      [&] {
        const double seconds = oursDrain(events, batches, worst);
        worstOfAll = std::max(worstOfAll, worst);
        return seconds;
      },
      [&] { return sqliteDrain(database, payloads, batches); });
  size_t backlog = 0;
  for (const auto& payload : payloads) backlog += payload.size();
  qkbench::print("Removing " + std::to_string(batches) +
                     " accepted batches of 20 from a backlog of " + std::to_string(count) +
                     " events (" + std::to_string(backlog / 1024) + " KB)",
                 qkbench::Reading::throughput(batches, "batches/s"), "archive removals", drain.ours,
                 "SQLite WAL deletes", drain.anchor, "at least 0.5");
  std::printf("  longest single removal of ours: %.3f ms\n", worstOfAll * 1000);
  fs::remove_all(folder);
  return 0;
}
