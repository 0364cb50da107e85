// The transfer engine end to end: QKTransferManager uploads a file and
// downloads it back in ranges, against libcurl's easy interface sending and
// fetching the same blocks with the same requests, each side on a reference
// server of its own in a child process, in turns. Prints both wall times and
// their ratio, and the client's peak resident memory after a 1 GiB run minus
// that after a 64 MiB run beside its bound, blocks in flight x largest block
// x 2.
//
// The downloads are the noisier figure (the kernel finds fresh page-cache
// pages for 1 GiB each time), so each side is first warmed up once, each
// run downloads DOWNLOADS times per side (3 by default) in alternating
// order, every timed side starts with the dirty pages written out and lands
// its file in the same folder, each run's servers stop when it ends (each
// holds 1 GiB, which the page cache would miss), and the medians decide.
//
//   RUNS=N MIB=M DOWNLOADS=D bench_engine_transfer   (defaults: 5 runs, 1024 MiB, 3)
//
// Both sides hash the blocks they send inside their timed part, with the
// same hasher the engine uses, started when the side starts, and both check
// each download against the file's content hash, as the engine does with the
// hash the server names. The app's home,
// and with it the source and both sides' downloads, is in memory (/dev/shm)
// unless ON_DISK=1: through the page cache both would wait on the disk, and
// the figure would be the disk's.
//
// It runs inside the test framework, with the tests' own main, only because
// the app's wiring fixture lives there; it is a benchmark, never run by CI.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/Comparison.h"
#include "bench/EngineRunFixture.h"
#include "bench/TransferAnchor.h"
#include "foundation/util/QKBlockHasher.h"
#include "foundation/util/QKUtil.h"
#include "platform/foundation/AppDirectories.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/refserver/RefServer.h"
#include "transfer/engine/EngineConfig.h"
#include "transfer/engine/QKTransferManager.h"
#include "transport/QKHttpClient.h"

namespace {

namespace fs = std::filesystem;
using qkbench::ServerProcess;
using qkbench::fromEnvironment;

const int gRuns =
    static_cast<int>(std::max<size_t>(1, fromEnvironment("RUNS", qkbench::kDefaultRuns)));
const size_t gMiB = fromEnvironment("MIB", 1024);
const int gDownloads = static_cast<int>(std::max<size_t>(1, fromEnvironment("DOWNLOADS", 3)));
constexpr size_t kSmallMiB = 64;

// Before main, which makes the test's home under the temporary folder.
const bool gInMemory = [] {
  const char* onDisk = std::getenv("ON_DISK");
  if ((onDisk && std::string(onDisk) == "1") || !fs::is_directory("/dev/shm")) return false;
  return setenv("TMPDIR", "/dev/shm", 1) == 0;
}();

// Forked while the process has no thread yet, before main: one for each side
// and run, and two for the small run; they stop when the process ends.
std::vector<ServerProcess> makeServers() {
  std::vector<ServerProcess> servers(2 + 2 * static_cast<size_t>(gRuns));
  for (auto& server : servers) server = qkbench::forkServer<qktest::RefServer>();
  return servers;
}
std::vector<ServerProcess> gServers = makeServers();

class EngineBench : public qkbench::EngineRunFixture {};

TEST_P(EngineBench, UploadAndRangedDownloadBesideCurl) {
  const fs::path folder = platform::AppDirectories::tmp() / "engine-bench";
  fs::create_directories(folder);
  const EngineConfig& config = EngineConfig::enginConfig();
  size_t next = 0;
  std::vector<qkbench::Samples> samples(4);  // ours up, curl up, ours down, curl down
  long smallPeakKiB = 0;

  for (const size_t mib : {kSmallMiB, gMiB}) {
    const size_t size = mib << 20;
    const fs::path source = folder / ("source-" + std::to_string(mib));
    qkbench::writeSource(source, size);
    // The engine checks a download against the content hash the server
    // names; curl's side checks its file against the same hash.
    const std::string sourceHash = QKUtil::createFileHash(source.string());
    const int64_t upBlock =
        config.blockSizeForFile(kQKTransferDirectionUpload, static_cast<int64_t>(size));
    const int64_t downBlock =
        config.blockSizeForFile(kQKTransferDirectionDownload, static_cast<int64_t>(size));
    const int runs = mib == kSmallMiB ? 1 : gRuns;
    for (int run = 0; run < runs; ++run) {
      const std::string path = "/Documents/engine-" + std::to_string(mib) + ".bin";
      ServerProcess& ours = gServers.at(next++);
      ServerProcess& theirs = gServers.at(next++);
      useServer(ours);
      fs::remove(landed(path));
      settle();
      const double up = upload(source, path);
      qkbench::Curl curl(theirs, theirs.base);
      settle();
      const double curlUp = qkbench::timed([&] {
        QKBlockHasher hasher(source.string(), {.blockSize = static_cast<uint64_t>(upBlock)});
        curl.upload(source, path, static_cast<size_t>(upBlock), [&](size_t index) {
          const auto hash = hasher.waitForBlock(index);
          if (!hash) qkbench::fail("cannot hash the source");
          return *hash;
        });
      });
      // Beside the engine's landed file, so that both write to the same
      // file system and folder.
      const fs::path fetched = landed(path).parent_path() / "fetched-by-curl";
      auto oursDown = [&] {
        settle();
        const double seconds = download(path);
        if (!qkbench::sameFiles(source, landed(path)))
          qkbench::fail("the engine's download differs");
        fs::remove(landed(path));
        return seconds;
      };
      auto curlDown = [&] {
        settle();
        const double seconds = qkbench::timed([&] {
          curl.download(path, static_cast<int64_t>(size), static_cast<size_t>(downBlock), fetched);
          if (QKUtil::createFileHash(fetched.string()) != sourceHash) qkbench::fail("curl's download does not match");
        });
        if (!qkbench::sameFiles(source, fetched)) qkbench::fail("curl's download differs");
        fs::remove(fetched);
        return seconds;
      };
      if (mib != kSmallMiB && run == 0) {
        oursDown();
        curlDown();
      }
      const int downloads = mib == kSmallMiB ? 1 : gDownloads;
      for (int turn = 0; turn < downloads; ++turn) {
        // Alternating which side goes first, so that neither always follows
        // the other's writing.
        const bool oursFirst = (run * downloads + turn) % 2 == 0;
        const double first = oursFirst ? oursDown() : curlDown();
        const double second = oursFirst ? curlDown() : oursDown();
        if (mib != kSmallMiB) {
          samples[2].seconds.push_back(oursFirst ? first : second);
          samples[3].seconds.push_back(oursFirst ? second : first);
        }
      }
      if (mib != kSmallMiB) {
        samples[0].seconds.push_back(up);
        samples[1].seconds.push_back(curlUp);
      }
      // Each holds the file it took: left running, the servers of the
      // runs before would squeeze the page cache the downloads write to.
      ours.stop();
      theirs.stop();
    }
    fs::remove(source);
    if (mib == kSmallMiB) {
      smallPeakKiB = qkbench::peakResidentKiB();
      std::printf("after the %zu MiB run: the client's peak resident memory %.1f MiB\n", mib,
                  static_cast<double>(smallPeakKiB) / 1024);
    }
  }

  std::printf("downloads land in %s\n",
              gInMemory ? "memory (/dev/shm)" : "the disk, through the page cache");
  const auto amount = static_cast<double>(gMiB);
  qkbench::print("upload of " + std::to_string(gMiB) + " MiB",
                 qkbench::Reading::throughput(amount, "MiB/s"), "QKTransferManager", samples[0],
                 "libcurl easy", samples[1], "at most 1.3x curl's time");
  qkbench::print("ranged download of " + std::to_string(gMiB) + " MiB",
                 qkbench::Reading::throughput(amount, "MiB/s"), "QKTransferManager", samples[2],
                 "libcurl easy", samples[3], "at most 1.2x curl's time");
  const double grown = static_cast<double>(qkbench::peakResidentKiB() - smallPeakKiB) / 1024;
  const double largest =
      static_cast<double>(std::max(config.uploadBlockSize(), config.downloadBigBlockSize())) /
      (1 << 20);
  const double bound = config.maxBlockCount() * largest * 2;
  std::printf("peak resident memory of the %zu MiB run minus the %zu MiB run: %.1f MiB\n", gMiB,
              kSmallMiB, grown);
  std::printf("  bound: %d blocks in flight x %.1f MiB x 2 = %.1f MiB; ratio %.2f (at most 1)\n",
              config.maxBlockCount(), largest, bound, grown / bound);
}

INSTANTIATE_TEST_SUITE_P(Private, EngineBench, ::testing::Values(qktest::RefEdition::Private));

}  // namespace
