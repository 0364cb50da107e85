// A file uploaded in blocks and downloaded in ranges through the transfer
// requests (hash query, only the missing blocks, commit; ranged download),
// as the transfer engine runs them on a URL session, against libcurl's easy
// interface sending and fetching the same bytes, the same requests, to the
// same reference server on 127.0.0.1, in turns. Prints both wall times and
// their ratio, and the client's peak resident memory after a small run and
// after the asked ones: the file is read and written block by block, so the
// two stay close whatever the size.
//
// The client hashes every block, on a thread of its own a few blocks ahead
// of the sending; curl is handed the hashes. The time of reading and hashing
// the file alone is printed too: the upload's gap is mostly that.
//
// The reference servers run in child processes made before anything else,
// one for each side and run (each keeps its blocks in memory, and would
// answer a second upload of them that it needs none), so that the peak
// memory printed is the client's alone.
//
//   bench_transfer [--runs N] [MiB] [BLOCK_KiB]      (defaults: 5 runs, 1024, 4096)

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <curl/curl.h>

#include "app/framework/QKMContext.h"
#include "app/framework/QKMEdition.h"
#include "bench/Comparison.h"
#include "bench/OnlineEnglishTransport.h"
#include "bench/TransferAnchor.h"
#include "foundation/values/QKDataHelper.h"
#include "foundation/values/QKFormEncoding.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURL.h"
#include "platform/net/NSHTTPURLResponse.h"
#include "platform/net/NSURLSession.h"
#include "server/requests/QKNewSeverApi.h"
#include "testing/refserver/RefServer.h"
#include "transport/QKHttpClient.h"
#include "transport/QKSession.h"
#include "transport/QKShareCookie.h"

namespace {

using Seconds = std::chrono::duration<double>;
namespace fs = std::filesystem;

using qkbench::Curl;
using qkbench::fail;
using qkbench::forkServer;
using qkbench::peakResidentKiB;
using qkbench::sameFiles;
using qkbench::ServerProcess;
using qkbench::writeSource;



double processorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto of = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return of(usage.ru_utime) + of(usage.ru_stime);
}

// Wall time, and the processor time of this process (every thread) beside
// it: the client's own cost, which the machine's load does not change.
struct Timing {
  double wall = 0;
  double processor = 0;
};

template <class Work>
Timing timed(Work work) {
  const double processorStart = processorSeconds();
  const auto start = std::chrono::steady_clock::now();
  work();
  return {Seconds(std::chrono::steady_clock::now() - start).count(),
          processorSeconds() - processorStart};
}

// Reads and hashes the blocks of a file on a thread of its own, a few
// blocks ahead of the sending, as a transfer engine overlaps the two: the
// hash of the next block is ready when the current one has gone.
class BlockReader {
 public:
  static constexpr size_t kAhead = 2;

  BlockReader(const fs::path& file, size_t blockSize)
      : in_(file, std::ios::binary),
        blockSize_(blockSize),
        left_(fs::file_size(file)),
        thread_([this] { run(); }) {}
  ~BlockReader() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  // The next block and its hash, in file order.
  std::pair<std::vector<uint8_t>, std::string> next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !ready_.empty() || failed_; });
    if (ready_.empty()) fail("cannot read the file");
    auto block = std::move(ready_.front());
    ready_.pop_front();
    changed_.notify_all();
    return block;
  }

 private:
  void run() {
    while (left_ > 0) {
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return ready_.size() < kAhead || stopping_; });
        if (stopping_) return;
      }
      std::vector<uint8_t> block(std::min(blockSize_, left_));
      in_.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size()));
      std::string hash = in_ ? qk_sha256String(block) : std::string();
      std::lock_guard lock(mutex_);
      if (!in_) {
        failed_ = true;
        changed_.notify_all();
        return;
      }
      left_ -= block.size();
      ready_.emplace_back(std::move(block), std::move(hash));
      changed_.notify_all();
    }
  }

  std::ifstream in_;
  const size_t blockSize_;
  size_t left_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::pair<std::vector<uint8_t>, std::string>> ready_;
  bool stopping_ = false;
  bool failed_ = false;
  std::thread thread_;
};

// The client side: the requests of QKNewSeverApi on a URL session whose
// completions come to the main queue, as the transfer engine runs them.
class Client {
 public:
  explicit Client(const ServerProcess& server) {
    const std::string base = server.base;
    signedIn_->setServerHost(base);
    signedIn_->setCsrfString(server.csrf);
    api_ = QKNewSeverApi::initWithServer(base, base, server.session, signedIn_,
                                         std::make_shared<OnlineEnglishTransport>());
    session_ = platform::NSURLSession::sessionWithConfiguration(
        platform::NSURLSessionConfiguration::defaultSessionConfiguration(), nullptr,
        platform::NSURLSession::mainQueue());
    std::shared_ptr<RegionResponse> region;
    api_->regionGet([&](const std::shared_ptr<RegionResponse>& r) { region = r; });
    pump([&] { return region != nullptr; });
    if (region->errorInfo || !region->serverPath) fail("no region");
    regionHost_ = *region->serverPath;
  }

  // Hashes and sends the file block by block; answers the block hashes.
  std::vector<std::string> upload(const fs::path& file, const std::string& path, size_t blockSize) {
    BlockReader reader(file, blockSize);
    const auto size = static_cast<int64_t>(fs::file_size(file));
    std::vector<std::string> hashes;
    for (int64_t offset = 0; offset < size; offset += static_cast<int64_t>(blockSize)) {
      auto next = reader.next();
      auto& block = next.first;
      const auto& hash = next.second;
      hashes.push_back(hash);
      auto query = QKNewSeverApi::parseCommit(reply([&](auto completion) {
        return session_->dataTaskWithRequest(api_->getQueryHashRequest(hash, regionHost_),
                                             completion);
      }));
      if (!query || query->errorInfo || !query->neededBlock) fail("hash query refused");
      if (query->neededBlock->empty()) continue;
      const std::string uploadId = query->uploadId.value_or(Json("")).get<std::string>();
      auto request = api_->getUploadDataRequest(uploadId, hash, regionHost_);
      auto sent = reply([&](auto completion) {
        return session_->uploadTaskWithRequest(request, std::move(block), completion);
      });
      if (!sent || !sent->is_object() || sent->value("success", false) != true) {
        fail("block refused");
      }
    }
    auto committed = QKNewSeverApi::parseCommit(reply([&](auto completion) {
      return session_->dataTaskWithRequest(
          api_->getCommitReuest(
              {.file = {.path = path, .pathType = "ent", .from = "", .prefixNeid = ""},
               .fileSize = size,
               .isOverwrite = false,
               .hashArr = hashes,
               .serverPath = regionHost_},
              std::nullopt),
          completion);
    }));
    if (!committed || committed->errorInfo || !committed->entry) {
      fail("commit refused (" + std::to_string(status_) + "): " + lastAnswer_);
    }
    neid_ = committed->entry->neid.value_or("");
    rev_ = committed->entry->rev.value_or("");
    return hashes;
  }

  // Fetches the file range by range into `file`. Each range is asked for
  // as soon as the one before has come, before that one is written, so
  // that writing to the disk overlaps the next range's transfer.
  void download(const std::string& path, int64_t size, size_t blockSize, const fs::path& file) {
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) fail("cannot write " + file.string());
    bool done = false;
    bool failed = false;
    std::function<void(int64_t)> fetch = [&](int64_t offset) {
      const int64_t length = std::min<int64_t>(static_cast<int64_t>(blockSize), size - offset);
      auto request = api_->getdownloadFileRequest(
          {.file = {.path = path, .pathType = "ent", .from = "", .neid = neid_},
           .rev = rev_,
           .fileOffset = offset,
           .size = length});
      session_
          ->dataTaskWithRequest(
              request,
              [&, offset, length](const std::vector<uint8_t>& data,
                                  const std::shared_ptr<platform::NSHTTPURLResponse>& response,
                                  const std::optional<platform::Error>& error) {
                const bool came = !error && response && response->statusCode() == 206 &&
                                  data.size() == static_cast<size_t>(length);
                const bool last = offset + length >= size;
                if (came && !last) fetch(offset + length);
                failed = !came || std::fwrite(data.data(), 1, data.size(), out) != data.size();
                if (failed || last) done = true;
              })
          ->resume();
    };
    fetch(0);
    pump([&] { return done; });
    if (failed) fail("range refused");
    std::fclose(out);
  }

  const std::string& regionHost() const { return regionHost_; }
  const std::string& neid() const { return neid_; }
  const std::string& rev() const { return rev_; }

 private:
  template <class Condition>
  static void pump(Condition condition) {
    if (!platform::MainQueue::shared().runUntil(condition, std::chrono::minutes(5))) {
      fail("no answer");
    }
  }

  // Runs the task `make` makes with the completion given; the JSON of its
  // reply.
  template <class Make>
  std::optional<Json> reply(Make make) {
    bool done = false;
    std::optional<Json> parsed;
    auto task = make([&](const std::vector<uint8_t>& data,
                         const std::shared_ptr<platform::NSHTTPURLResponse>& response,
                         const std::optional<platform::Error>& error) {
      status_ = response ? response->statusCode() : 0;
      if (!error) parsed = Json::parse(data.begin(), data.end(), nullptr, false);
      lastAnswer_ = error ? error->message : std::string(data.begin(), data.end());
      done = true;
    });
    task->resume();
    pump([&] { return done; });
    return parsed;
  }

  std::shared_ptr<QKSession> signedIn_ = std::make_shared<QKSession>();
  std::shared_ptr<QKNewSeverApi> api_;
  std::shared_ptr<platform::NSURLSession> session_;
  std::string regionHost_;
  std::string neid_;
  std::string rev_;
  std::string lastAnswer_;
  long status_ = 0;
};


// The wall times of each side's runs, and the least processor time of each.
struct Figures {
  enum Side { kOursUp, kOursDown, kCurlUp, kCurlDown };
  std::vector<qkbench::Samples> samples;  // by Side
  double processor[4] = {1e9, 1e9, 1e9, 1e9};
  Timing hashing;
  long peakKiB = 0;
};

// `runs` rounds, each side in turn: the client's upload and download on a
// server of its own, then curl's on another, handed the client's hashes.
// Two servers for each round.
Figures runSize(const fs::path& folder,
                size_t size,
                size_t blockSize,
                int runs,
                ServerProcess* servers) {
  const fs::path source = folder / ("source-" + std::to_string(size));
  const fs::path fetched = folder / "fetched";
  writeSource(source, size);
  const std::string path = "/Documents/bench.bin";
  Figures figures;

  figures.hashing = timed([&] {
    BlockReader reader(source, blockSize);
    for (size_t offset = 0; offset < size; offset += blockSize) reader.next();
  });
  ServerProcess* oursServer = nullptr;
  ServerProcess* curlServer = nullptr;
  std::unique_ptr<Client> client;
  std::unique_ptr<Curl> curl;
  std::vector<std::string> hashes;
  auto wall = [&](Figures::Side side, const Timing& timing) {
    figures.processor[side] = std::min(figures.processor[side], timing.processor);
    return timing.wall;
  };
  // Checked outside the time: the fetched file is gone before the next run,
  // so that its pages are not written back then.
  auto check = [&](const char* who) {
    if (!sameFiles(source, fetched)) fail(std::string(who) + "'s download differs from the file");
    fs::remove(fetched);
  };
  figures.samples = qkbench::inTurns(
      runs, {[&] {
               oursServer = servers++;
               client = std::make_unique<Client>(*oursServer);
               return wall(Figures::kOursUp,
                           timed([&] { hashes = client->upload(source, path, blockSize); }));
             },
             [&] {
               double seconds =
                   wall(Figures::kOursDown, timed([&] {
                          client->download(path, static_cast<int64_t>(size), blockSize, fetched);
                        }));
               check("the client");
               figures.peakKiB = peakResidentKiB();
               return seconds;
             },
             [&] {
               curlServer = servers++;
               const std::string regionHost =
                   curlServer->base + client->regionHost().substr(oursServer->base.size());
               oursServer->stop();
               curl = std::make_unique<Curl>(*curlServer, regionHost);
               return wall(Figures::kCurlUp,
                           timed([&] { curl->upload(source, path, blockSize, hashes); }));
             },
             [&] {
               double seconds =
                   wall(Figures::kCurlDown, timed([&] {
                          curl->download(path, static_cast<int64_t>(size), blockSize, fetched);
                        }));
               check("curl");
               curl.reset();
               curlServer->stop();
               return seconds;
             }});
  fs::remove(source);
  return figures;
}

void printPair(const char* what,
               double mib,
               const Figures& f,
               Figures::Side ours,
               Figures::Side anchor,
               const char* goal) {
  qkbench::print(std::string(what) + " of " + std::to_string(static_cast<long>(mib)) + " MiB",
                 qkbench::Reading::time(), "transfer requests", f.samples[ours], "libcurl easy",
                 f.samples[anchor], std::string("at most ") + goal);
  std::printf("  least processor time of a run: ours %.3f s, curl %.3f s\n", f.processor[ours],
              f.processor[anchor]);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = qkbench::takeRuns(argc, argv);
  const size_t mib = argc > 1 ? std::stoul(argv[1]) : 1024;
  const size_t blockSize = (argc > 2 ? std::stoul(argv[2]) : 4096) << 10;
  const size_t size = mib << 20;
  if (size == 0 || blockSize == 0) fail("usage: bench_transfer [--runs N] [MiB] [BLOCK_KiB]");
  // Enough blocks for the small run to hold as many at once as any run.
  const size_t smallSize = std::min(size, 4 * blockSize);

  // Before any thread starts: two servers for the small run, two for each
  // of the asked ones.
  std::vector<ServerProcess> servers(2 + 2 * static_cast<size_t>(runs));
  for (auto& server : servers) server = forkServer<qktest::RefServer>();

  // One heap for every thread: a block freed by one thread serves the next
  // block on another, so that the peak shows what was held at once rather
  // than what several heaps kept for later.
  mallopt(M_ARENA_MAX, 1);
  QKMContext::sharedInstance()->versionString = "VersionPrivate";
  qkm_resetEditionForTesting();
  curl_global_init(CURL_GLOBAL_DEFAULT);
  const fs::path folder =
      fs::temp_directory_path() / ("qk-transfer-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);

  std::printf("blocks of %zu KiB, reference server on 127.0.0.1\n", blockSize >> 10);
  const Figures small = runSize(folder, smallSize, blockSize, 1, &servers[0]);
  std::printf("small run of %zu MiB: the client's peak resident memory %.1f MiB\n", smallSize >> 20,
              static_cast<double>(small.peakKiB) / 1024);
  const Figures big = runSize(folder, size, blockSize, runs, &servers[2]);
  const double bigMiB = static_cast<double>(size) / (1 << 20);
  printPair("upload", bigMiB, big, Figures::kOursUp, Figures::kCurlUp, "1.3");
  printPair("download", bigMiB, big, Figures::kOursDown, Figures::kCurlDown, "1.2");
  std::printf("reading and hashing the file alone: %.3f s (cpu %.3f s)\n", big.hashing.wall,
              big.hashing.processor);
  std::printf(
      "the client's peak resident memory after the asked runs: %.1f MiB, %.1f MiB more "
      "than after the small run\n",
      static_cast<double>(big.peakKiB) / 1024,
      static_cast<double>(big.peakKiB - small.peakKiB) / 1024);
  fs::remove_all(folder);
  return 0;
}
