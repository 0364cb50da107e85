// Writes the same 1,000,000 records through the log writer (into its day file
// through the mapped cache) and through spdlog's basic file sink flushing
// every record, in turns, and prints both throughputs and their ratio. The
// log writer's records reach the file at the latest once the cache is a third
// full and are kept by the mapped cache before that, so a process killed at
// any point loses none of them; spdlog keeps as much only by flushing each.
// spdlog writes the same line per record as the log writer does (its JSON
// object, through a pattern), without the cache's markers. Each side's time
// runs from the first record to the last one being in its file.
//
//   bench_logger [--runs N] [FOLDER]   (default: $TMPDIR or /tmp, a folder of its own)

#include <spdlog/details/fmt_helper.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/Comparison.h"
#include "logging/QKTessel.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 1000000;
// The writer's queue holds at most this many records at a time, so that the
// run's memory stays small; the wait between batches is timed with the rest.
constexpr int kBatch = 50000;

std::vector<std::string> makeRecords() {
  std::vector<std::string> records;
  records.reserve(kRecords);
  for (int i = 0; i < kRecords; ++i) {
    records.push_back("GET /api/v2/metadata neid=" + std::to_string(100000 + i) +
                      " answered 200 in " + std::to_string(i % 997) + " ms");
  }
  return records;
}

uint64_t sizeOf(const fs::path& path) {
  std::error_code error;
  auto size = fs::file_size(path, error);
  return error ? 0 : size;
}

double ourRun(const fs::path& folder, const std::vector<std::string>& records, uint64_t* bytes) {
  fs::remove_all(folder);
  QKTessel::Options options;
  options.logFolder = folder;
  options.maxFileLength = INT32_MAX;  // the whole run in one day file
  options.observeApplication = false;
  QKTessel writer(std::move(options));
  writer.waitUntilIdle();
  double seconds = qkbench::timed([&] {
    for (int i = 0; i < kRecords; ++i) {
      writer.writeLog(records[i], 1);
      if ((i + 1) % kBatch == 0) writer.waitUntilIdle();
    }
    writer.flush();
    writer.waitUntilIdle();
  });
  *bytes = sizeOf(folder / writer.today());
  return seconds;
}

// The record's time as the log writer prints it: milliseconds since 1970.
class EpochMilliseconds : public spdlog::custom_flag_formatter {
 public:
  void format(const spdlog::details::log_msg& message,
              const std::tm&,
              spdlog::memory_buf_t& out) override {
    auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(message.time.time_since_epoch())
            .count();
    spdlog::details::fmt_helper::append_int(milliseconds, out);
  }
  std::unique_ptr<custom_flag_formatter> clone() const override {
    return std::make_unique<EpochMilliseconds>();
  }
};

double anchorRun(const fs::path& file, const std::vector<std::string>& records, uint64_t* bytes) {
  fs::remove(file);
  auto logger = spdlog::basic_logger_mt("anchor", file.string(), true);
  // The log writer's line for a record of type 1 made on the main thread,
  // which is what the bench's records are.
  auto formatter = std::make_unique<spdlog::pattern_formatter>();
  formatter->add_flag<EpochMilliseconds>('*').set_pattern(
      R"({"content":"%v","type":1,"localTime":%*,"threadName":"","threadID":1,)"
      R"("isMainThread":true})");
  logger->set_formatter(std::move(formatter));
  logger->flush_on(spdlog::level::trace);
  double seconds = qkbench::timed([&] {
    for (const auto& record : records) logger->info(record);
  });
  spdlog::drop("anchor");
  logger.reset();
  *bytes = sizeOf(file);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = qkbench::takeRuns(argc, argv);
  fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  auto folder = base / "qk-logger-bench";
  fs::remove_all(folder);
  fs::create_directories(folder);
  platform::AppDirectories::setHome(folder / "home");
  if (!platform::isMainThread()) return 1;  // the anchor's lines say so

  auto records = makeRecords();
  uint64_t ourBytes = 0;
  uint64_t anchorBytes = 0;
  auto pair = qkbench::alternate(
      runs, [&] { return ourRun(folder / "ours", records, &ourBytes); },
      [&] { return anchorRun(folder / "spdlog.log", records, &anchorBytes); });

  std::printf("%d records; files of %llu bytes (ours, with markers) and %llu bytes (spdlog)\n",
              kRecords, static_cast<unsigned long long>(ourBytes),
              static_cast<unsigned long long>(anchorBytes));
  qkbench::print("records written", qkbench::Reading::throughput(kRecords, "records/s"),
                 "log writer", "spdlog, flush per record", pair, "at least 1.0");
  fs::remove_all(folder);
  return 0;
}
