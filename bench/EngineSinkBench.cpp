// The transfer engine against a server that cannot hold it back: the block
// sink (bench/BlockSink.h) throws every block away and reads every file out
// of one pattern, so what is left is the client's own pace. QKTransferManager
// uploads a file in blocks and downloads it back in ranges, beside libcurl's
// easy interface sending and fetching the same blocks with the same requests
// to the same sink, in turns. Prints both throughputs and their ratio, and
// the client's peak resident memory after the large run minus that after a
// 64 MiB run.
//
//   RUNS=N MIB=M bench_engine_sink   (defaults: 5 runs, 4096 MiB)
//   ONLY=up|down ... perf record ...  (the engine's side of one way alone, to profile it)
//
// Both sides hash the blocks they send inside their timed part, with the
// same hasher the engine uses, started when the side starts. The app's home,
// and with it the source and both sides' downloads, is in memory (/dev/shm)
// unless ON_DISK=1: through the page cache both would wait on the disk, and
// the figure would be the disk's. Every timed side starts with the dirty
// pages written out. It runs inside the test framework only because the
// app's wiring fixture lives there; it is a benchmark, never run by CI.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BlockSink.h"
#include "bench/Comparison.h"
#include "bench/EngineRunFixture.h"
#include "bench/TransferAnchor.h"
#include "foundation/util/QKBlockHasher.h"
#include "platform/foundation/AppDirectories.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "transfer/engine/EngineConfig.h"
#include "transfer/engine/QKTransferManager.h"
#include "transport/QKHttpClient.h"

namespace {

namespace fs = std::filesystem;
using qkbench::BlockSink;
using qkbench::ServerProcess;
using qkbench::fromEnvironment;

const int gRuns =
    static_cast<int>(std::max<size_t>(1, fromEnvironment("RUNS", qkbench::kDefaultRuns)));
const size_t gMiB = fromEnvironment("MIB", 4096);
constexpr size_t kSmallMiB = 64;

// Before main, which makes the test's home under the temporary folder.
const bool gInMemory = [] {
  const char* onDisk = std::getenv("ON_DISK");
  if ((onDisk && std::string(onDisk) == "1") || !fs::is_directory("/dev/shm")) return false;
  return setenv("TMPDIR", "/dev/shm", 1) == 0;
}();

// Forked while the process has no thread yet, before main; it keeps nothing,
// so one serves every run of both sides.
ServerProcess gSink = qkbench::forkServer<BlockSink>();

// Whether the file holds the sink's content of its size.
bool holdsPattern(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const auto& pattern = BlockSink::pattern();
  std::vector<char> chunk(pattern.size());
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const auto got = static_cast<size_t>(in.gcount());
    if (!std::equal(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got),
                    pattern.begin())) {
      return false;
    }
  }
  return in.eof();
}

class EngineSinkBench : public qkbench::EngineRunFixture {
 protected:
  void useSink() { useServer(gSink); }
};

TEST_P(EngineSinkBench, UploadAndRangedDownloadBesideCurl) {
  useSink();
  const fs::path folder = platform::AppDirectories::tmp() / "engine-sink-bench";
  fs::create_directories(folder);
  const EngineConfig& config = EngineConfig::enginConfig();
  std::vector<qkbench::Samples> samples(4);  // ours up, curl up, ours down, curl down
  long smallPeakKiB = 0;

  // A small warm-up run first, whose peak memory the measured run's is held against.
  for (const bool warmUp : {true, false}) {
    const size_t mib = warmUp ? kSmallMiB : gMiB;
    const size_t size = mib << 20;
    const fs::path source = folder / ("source-" + std::to_string(mib));
    if (!BlockSink::writePatternFile(source.string(), size)) qkbench::fail("cannot write source");
    const int64_t upBlock =
        config.blockSizeForFile(kQKTransferDirectionUpload, static_cast<int64_t>(size));
    const int64_t downBlock =
        config.blockSizeForFile(kQKTransferDirectionDownload, static_cast<int64_t>(size));
    const std::string path = "/Documents/engine-" + std::to_string(mib) + ".bin";
    const fs::path fetched = landed(path).parent_path() / "fetched-by-curl";
    qkbench::Curl curl(gSink, gSink.base);

    auto oursUp = [&] {
      settle();
      return upload(source, path);
    };
    auto curlUp = [&] {
      settle();
      return qkbench::timed([&] {
        QKBlockHasher hasher(source.string(), {.blockSize = static_cast<uint64_t>(upBlock)});
        curl.upload(source, path, static_cast<size_t>(upBlock), [&](size_t index) {
          const auto hash = hasher.waitForBlock(index);
          if (!hash) qkbench::fail("cannot hash the source");
          return *hash;
        });
      });
    };
    auto oursDown = [&] {
      fs::remove(landed(path));
      settle();
      const double seconds = download(path);
      if (!holdsPattern(landed(path))) qkbench::fail("the engine's download differs");
      fs::remove(landed(path));
      return seconds;
    };
    auto curlDown = [&] {
      fs::remove(fetched);
      settle();
      const double seconds = qkbench::timed([&] {
        curl.download(path, static_cast<int64_t>(size), static_cast<size_t>(downBlock), fetched);
      });
      if (!holdsPattern(fetched)) qkbench::fail("curl's download differs");
      fs::remove(fetched);
      return seconds;
    };

    if (const char* only = std::getenv("ONLY")) {
      if (warmUp) continue;
      const bool up = std::string(only) == "up";
      if (!up) oursUp();
      for (int run = 0; run < gRuns; ++run) {
        std::printf("the engine's %s: %.1f MiB/s\n", up ? "upload" : "download",
                    static_cast<double>(mib) / (up ? oursUp() : oursDown()));
      }
      return;
    }
    if (warmUp) {
      oursUp();
      curlUp();
      oursDown();
      curlDown();
      smallPeakKiB = qkbench::peakResidentKiB();
      std::printf("after the %zu MiB run: the client's peak resident memory %.1f MiB\n", mib,
                  static_cast<double>(smallPeakKiB) / 1024);
    } else {
      auto ups = qkbench::inTurns(gRuns, {oursUp, curlUp});
      // Alternating which side goes first, so that neither always follows
      // the other's writing.
      for (int run = 0; run < gRuns; ++run) {
        const bool oursFirst = run % 2 == 0;
        const double first = oursFirst ? oursDown() : curlDown();
        const double second = oursFirst ? curlDown() : oursDown();
        samples[2].seconds.push_back(oursFirst ? first : second);
        samples[3].seconds.push_back(oursFirst ? second : first);
      }
      samples[0] = ups[0];
      samples[1] = ups[1];
    }
    fs::remove(source);
  }

  std::printf("downloads land in %s\n",
              gInMemory ? "memory (/dev/shm)" : "the disk, through the page cache");
  const auto amount = static_cast<double>(gMiB);
  qkbench::print("upload of " + std::to_string(gMiB) + " MiB to the block sink",
                 qkbench::Reading::throughput(amount, "MiB/s"), "QKTransferManager", samples[0],
                 "libcurl easy", samples[1],
                 "at least 1126 MiB/s (1.1 GiB/s), at most 1.2x curl's time");
  qkbench::print("ranged download of " + std::to_string(gMiB) + " MiB from the block sink",
                 qkbench::Reading::throughput(amount, "MiB/s"), "QKTransferManager", samples[2],
                 "libcurl easy", samples[3],
                 "at least 1126 MiB/s (1.1 GiB/s), at most 1.2x curl's time");
  const double grown = static_cast<double>(qkbench::peakResidentKiB() - smallPeakKiB) / 1024;
  std::printf(
      "peak resident memory of the %zu MiB run minus the %zu MiB run: %.1f MiB"
      " (flat: near 0)\n",
      gMiB, kSmallMiB, grown);
}

INSTANTIATE_TEST_SUITE_P(Private, EngineSinkBench, ::testing::Values(qktest::RefEdition::Private));

}  // namespace
