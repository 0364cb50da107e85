// Writes the same 1,000,000 records through the log writer (into its day file
// through the mapped cache) and through spdlog's basic file sink, in one run,
// and prints both throughputs and their ratio. Each side's time runs from the
// first record to the last one being in its file.
//
//   bench_logger [FOLDER]     (default: $TMPDIR or /tmp, a folder of its own)

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "logging/QKTessel.h"
#include "platform/foundation/AppDirectories.h"

namespace {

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

double ourSeconds(const std::filesystem::path& folder, const std::vector<std::string>& records) {
  QKTessel::Options options;
  options.logFolder = folder / "ours";
  options.maxFileLength = INT32_MAX;  // the whole run in one day file
  options.observeApplication = false;
  QKTessel writer(std::move(options));
  writer.waitUntilIdle();
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRecords; ++i) {
    writer.writeLog(records[i], 1);
    if ((i + 1) % kBatch == 0) writer.waitUntilIdle();
  }
  writer.flush();
  writer.waitUntilIdle();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double spdlogSeconds(const std::filesystem::path& folder, const std::vector<std::string>& records) {
  auto logger = spdlog::basic_logger_mt("anchor", (folder / "spdlog.log").string(), true);
  auto start = std::chrono::steady_clock::now();
  for (const auto& record : records) logger->info(record);
  logger->flush();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  spdlog::drop("anchor");
  return seconds;
}

uint64_t sizeOf(const std::filesystem::path& path) {
  std::error_code error;
  auto size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path base =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
  auto folder = base / "qk-logger-bench";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  platform::AppDirectories::setHome(folder / "home");

  auto records = makeRecords();
  double ours = ourSeconds(folder, records);
  double anchor = spdlogSeconds(folder, records);

  auto ourFile = folder / "ours" / QKTessel::dayName(std::chrono::system_clock::now());
  std::printf("records       %d\n", kRecords);
  std::printf("log writer    %.3f s  %10.0f records/s  (%llu bytes)\n", ours, kRecords / ours,
              static_cast<unsigned long long>(sizeOf(ourFile)));
  std::printf("spdlog file   %.3f s  %10.0f records/s  (%llu bytes)\n", anchor, kRecords / anchor,
              static_cast<unsigned long long>(sizeOf(folder / "spdlog.log")));
  std::printf("ratio         %.2f (log writer throughput / spdlog's)\n", anchor / ours);
  std::filesystem::remove_all(folder);
  return 0;
}
