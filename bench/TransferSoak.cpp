// The transfer engine killed with SIGKILL at random moments. The driver keeps
// a reference server in its own process and starts this same program as the
// client (--client), on one fixed app folder, for uploads and downloads of
// the edge sizes; it kills the client at a random moment, starts it again to
// resume, and so on until the transfer is done. After every start the client
// writes what it found on reload; the driver checks each time that no record
// is left waiting or running, that nothing shown finished is missing or
// different on disk or on the server, and that no temporary file lies beside
// a finished download; at the end of each transfer, that the bytes and the
// content hash are equal. It prints how many of the kills lost or corrupted
// anything (goal 0) and exits non-zero when one did.
//
//   bench_transfer_soak [--kills N] [--small | --big] [--seed S]
//   (default: 100 kills, the edge sizes)
//
// --small keeps to files of at most two blocks of the smaller download size:
// the form CI runs. --big adds a 1 GiB upload and download after the first
// round of edge sizes (once each: the driver and its server hold every
// file's bytes); it wants a Release build.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "app/wiring/QKAppWiring.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/SCNetworkReachability.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKNewSeverApi.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefServer.h"
#include "transfer/engine/EngineConfig.h"
#include "transfer/engine/QKDownloadTableOperation.h"
#include "transfer/engine/QKTaskInfo.h"
#include "transfer/engine/QKTransferManager.h"
#include "transfer/engine/QKTransferOperation.h"
#include "transfer/engine/QKTransmissionError.h"
#include "transport/QKHttpClient.h"
#include "transport/QKShareCookie.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kPathType = "ent";
constexpr const char* kReportName = "reload-report.txt";
constexpr int kClientDone = 0;
constexpr int kClientFailed = 3;
constexpr int kClientTimedOut = 4;
// A client still running after this has hung.
constexpr auto kClientTimeLimit = std::chrono::seconds(60);

// ---------------------------------------------------------------- the client

struct ClientArguments {
  std::string home, base, session, csrf, userId, accountId, direction, path, local;
};

bool pump(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  return platform::MainQueue::shared().runUntil(condition, timeout);
}

void drainStore() {
  bool drained = false;
  QKDownloadTableOperation::shardDownloadTable()->queue()->after(
      std::chrono::milliseconds(0),
      [&drained] { platform::DispatchQueue::main().async([&drained] { drained = true; }); });
  pump([&] { return drained; }, std::chrono::seconds(30));
}

// One line a record: where it was seen ("list" or "store"), direction, state,
// server path.
void writeReport() {
  std::ostringstream out;
  for (int direction = 0; direction < 5; ++direction) {
    for (const auto& info : QKTransferManager::getTranferList(direction)) {
      const auto fields = info->snapshot();
      out << "list " << fields.direction << ' ' << fields.task_state << ' ' << fields.path << '\n';
    }
  }
  drainStore();
  QKDBOperationParams all;
  all.method = QKDBOperationParams::kMethodAll;
  const auto stored = QKDownloadTableOperation::shardDownloadTable()
                          ->queryTaskData(all, QKTransferOperation::storeOwner())
                          .value_or(std::vector<std::shared_ptr<QKTaskInfo>>{});
  for (const auto& info : stored) {
    const auto fields = info->snapshot();
    out << "store " << fields.direction << ' ' << fields.task_state << ' ' << fields.path << '\n';
  }
  // Whole or not at all: a kill may come while it is written.
  const fs::path report = platform::AppDirectories::home() / kReportName;
  const fs::path partial = report.string() + ".partial";
  {
    std::ofstream file(partial, std::ios::trunc);
    file << out.str();
  }
  fs::rename(partial, report);
}

int runClient(const ClientArguments& a) {
  platform::AppDirectories::setHome(a.home);
  QKAppWiring::installSourcesOf<QKAppWiring::Owner::configuration, QKAppWiring::Owner::facade>();
  const std::string base = a.base;
  QKShareCookie::setSessionOriginsSource([base] { return std::vector<std::string>{base}; });
  auto facade = QKNetWork::shardstance();
  facade->setHostUrl(a.base);
  facade->setFileHostUrl(a.base);
  facade->setSessionid(a.session);
  facade->setUserid(a.userId);
  QKHttpClient::takeCsrfString(a.csrf);
  QKLoginModel::shardStance().userId = a.userId;
  QKLoginModel::shardStance().accountId = a.accountId;
  const QKNewSeverApi::LoginRecord login{a.userId, a.accountId};
  QKNewSeverApi::setLoginRecordSource(
      [login] { return std::optional<QKNewSeverApi::LoginRecord>(login); });
  platform::SCNetworkReachability::setDeviceFlags(platform::SCNetworkReachability::kReachable);

  // The launch: the lists are rebuilt from the store.
  QKTransferManager::setNetworkParamForAll(NetworkParam::initWithServer(a.base, a.base, a.session));
  writeReport();

  const int direction =
      a.direction == "up" ? kQKTransferDirectionUpload : kQKTransferDirectionDownload;
  std::string taskId;
  for (const auto& info : QKTransferManager::getTranferList(direction)) {
    const auto fields = info->snapshot();
    if (fields.path == a.path) taskId = fields.taskId;
  }
  if (taskId.empty()) {
    QKTransferInfo request;
    request.direction = direction;
    request.path = a.path;
    request.path_type = kPathType;
    if (direction == kQKTransferDirectionUpload) {
      request.localPath = a.local;
    } else {
      request.downloadPath = a.path;
    }
    taskId = QKTransferManager::addFile(request);
  } else {
    const int32_t state = QKTransferManager::getTaskInfo(taskId)->task_state();
    if (state == kQKTaskStateFinished) return kClientDone;
    if (state == kQKTaskStateFailed) {
      std::fprintf(stderr, "client: %s %s had failed before this start\n", a.direction.c_str(),
                   a.path.c_str());
      return kClientFailed;
    }
    QKTransferManager::resumeTransfer(taskId);
  }
  auto state = [&] {
    auto info = QKTransferManager::getTaskInfo(taskId);
    return info ? info->task_state() : -1;
  };
  pump([&] { return state() == kQKTaskStateFinished || state() == kQKTaskStateFailed; },
       std::chrono::minutes(5));
  drainStore();
  if (state() == kQKTaskStateFinished) return kClientDone;
  auto info = QKTransferManager::getTaskInfo(taskId);
  const auto error = info ? info->snapshot().transmissionError : nullptr;
  std::fprintf(stderr, "client: %s %s ended in state %d: %s %s\n", a.direction.c_str(),
               a.path.c_str(), state(), error ? std::to_string(error->code()).c_str() : "no error",
               error ? error->message().c_str() : "");
  return state() == kQKTaskStateFailed ? kClientFailed : kClientTimedOut;
}

// ---------------------------------------------------------------- the driver

struct Transfer {
  std::string direction;  // "up" or "down"
  std::string path;
  std::string content;
  std::string hash;  // the content hash the server must show
  fs::path local;    // the upload's source
};

class Driver {
 public:
  Driver(int kills, bool small, bool big, unsigned seed)
      : kills_(kills), small_(small), big_(big), random_(seed) {
    home_ = fs::temp_directory_path() / ("vantorhalvex-soak-" + std::to_string(::getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_ / "sources");
  }
  ~Driver() {
    server_.stop();
    fs::remove_all(home_);
  }

  int run() {
    if (!server_.start()) return std::fprintf(stderr, "soak: the server did not start\n"), 2;
    session_ = server_.openSession("demo");
    account_ = server_.account("demo").value_or(qktest::RefAccount{});
    const std::vector<int64_t> sizes = this->sizes();
    int killed = 0;
    int faulty = 0;
    int killedAfterReload = 0;
    for (int round = 0; killed < kills_; ++round) {
      current_ = make(round, sizeOf(round, sizes));
      const Transfer& transfer = *current_;
      // One to three kills a transfer, never more than asked for in all.
      const int killsHere = std::min(kills_ - killed, 1 + static_cast<int>(random_() % 3));
      const auto roundStarted = Clock::now();
      std::vector<std::string> faults;
      int killedHere = 0;
      for (int start = 0;; ++start) {
        if (start > killsHere + 20) {
          faults.push_back("did not end after " + std::to_string(start) + " starts");
          break;
        }
        const bool toKill = killedHere < killsHere;
        const auto outcome = startClient(transfer, toKill);
        const bool reloaded = checkReport(faults);
        if (outcome.killed) {
          ++killedHere;
          killedAfterReload += reloaded;
          continue;
        }
        if (outcome.code != kClientDone) {
          faults.push_back("the client ended with " + std::to_string(outcome.code));
          if (outcome.code == kClientFailed) break;
        } else {
          break;
        }
      }
      if (faults.empty()) checkDone(transfer, faults);
      killed += killedHere;
      if (!faults.empty()) {
        faulty += killedHere;
        for (const auto& fault : faults) {
          std::fprintf(stderr, "soak: %s %s (%zu bytes): %s\n", transfer.direction.c_str(),
                       transfer.path.c_str(), transfer.content.size(), fault.c_str());
        }
      }
      std::printf("%s %s (%zu bytes): %d kills, %s, %.2f s\n", transfer.direction.c_str(),
                  transfer.path.c_str(), transfer.content.size(), killedHere,
                  faults.empty() ? "whole" : "FAULTY",
                  std::chrono::duration<double>(Clock::now() - roundStarted).count());
      std::fflush(stdout);
      // Moved, not copied: a big file's bytes are held once.
      const std::string path = transfer.path;
      done_[path] = std::move(*current_);
      current_.reset();
    }
    std::printf("kill -9 soak: %d kills, %d of them after the client's reload\n", killed,
                killedAfterReload);
    std::printf("kill -9 soak: %d of %d kills lost or corrupted something (goal 0)\n", faulty,
                killed);
    return faulty == 0 ? 0 : 1;
  }

 private:
  struct Outcome {
    bool killed = false;
    int code = -1;
  };

  std::vector<int64_t> sizes() const {
    const EngineConfig& config = EngineConfig::enginConfig();
    if (small_) {
      const int64_t bs = config.downloadNormalBlockSize();
      return {0, 1, bs - 1, bs + 1};
    }
    const int64_t bs = config.uploadBlockSize();
    return {0, 1, bs - 1, bs, bs + 1, 2 * bs + 1};
  }

  // Each size twice, an upload then a download; with --big the 1 GiB pair
  // once, after the first round of sizes.
  int64_t sizeOf(int round, const std::vector<int64_t>& sizes) const {
    const int pairs = static_cast<int>(sizes.size());
    int pair = round / 2;
    if (big_ && pair == pairs) return kBigSize;
    if (big_ && pair > pairs) --pair;
    return sizes[static_cast<size_t>(pair % pairs)];
  }

  Transfer make(int round, int64_t size) {
    Transfer transfer;
    transfer.direction = round % 2 == 0 ? "up" : "down";
    transfer.path = "/Documents/soak-" + std::to_string(round) + ".bin";
    std::vector<uint64_t> words(static_cast<size_t>(size) / 8 + 1);
    for (auto& word : words) word = random_();
    transfer.content.assign(reinterpret_cast<const char*>(words.data()), static_cast<size_t>(size));
    transfer.hash = qktest::refContentHash(transfer.content);
    if (transfer.direction == "up") {
      transfer.local = home_ / "sources" / ("soak-" + std::to_string(round) + ".bin");
      std::ofstream(transfer.local, std::ios::binary) << transfer.content;
    } else if (!qktest::refStoreFile(server_, transfer.path, transfer.content)) {
      std::fprintf(stderr, "soak: the server did not take %s\n", transfer.path.c_str());
      std::exit(2);
    }
    return transfer;
  }

  // Starts the client on the transfer; when asked to, kills it at a random
  // moment: mostly while it transfers (after its reload, within the time the
  // rest of a whole run has taken so far), else anywhere from its start.
  Outcome startClient(const Transfer& transfer, bool toKill) {
    const fs::path report = home_ / "app" / kReportName;
    fs::remove(report);
    std::vector<std::string> args = {"/proc/self/exe",
                                     "--client",
                                     (home_ / "app").string(),
                                     server_.baseURL(),
                                     session_.id,
                                     session_.csrf,
                                     account_.userId,
                                     account_.accountId,
                                     transfer.direction,
                                     transfer.path,
                                     transfer.local.string()};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) {
      std::fprintf(stderr, "soak: cannot start the client\n");
      std::exit(2);
    }
    const auto started = Clock::now();
    std::optional<Clock::time_point> reloaded;
    const bool duringTransfer = random_() % 4 != 0;
    // A 1 GiB transfer takes far longer than the edge sizes: the moments to
    // kill at are learnt for each size apart.
    Timing& timing =
        timings_.try_emplace(transfer.content.size(), timingFor(transfer.content.size()))
            .first->second;
    auto pick = [&](std::chrono::microseconds upTo) {
      std::uniform_int_distribution<int64_t> within(0, upTo.count());
      return std::chrono::microseconds(within(random_));
    };
    std::optional<Clock::time_point> killAt;
    if (toKill && !duringTransfer) killAt = started + pick(timing.wholeRun);
    Outcome outcome;
    const auto trace = [&](const char* what) {
      if (!verbose_) return;
      const auto seconds = [&](Clock::time_point at) {
        return std::chrono::duration<double>(at - started).count();
      };
      std::printf("  %s after %.3f s, reloaded after %.3f s\n", what, seconds(Clock::now()),
                  reloaded ? seconds(*reloaded) : -1.0);
    };
    for (;;) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        trace("ended");
        if (WIFEXITED(status)) outcome.code = WEXITSTATUS(status);
        if (!toKill && reloaded) {
          const auto now = Clock::now();
          timing.wholeRun =
              std::max(timing.wholeRun,
                       std::chrono::duration_cast<std::chrono::microseconds>(now - started));
          timing.afterReload =
              std::max(timing.afterReload,
                       std::chrono::duration_cast<std::chrono::microseconds>(now - *reloaded));
        }
        return outcome;
      }
      if (!reloaded && fs::exists(report)) {
        reloaded = Clock::now();
        if (toKill && duringTransfer) killAt = *reloaded + pick(timing.afterReload);
      }
      if (Clock::now() - started > kClientTimeLimit) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        outcome.code = kClientTimedOut;
        return outcome;
      }
      if (killAt && Clock::now() >= *killAt) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        trace("killed");
        outcome.killed = true;
        return outcome;
      }
      // Polls the child; a driver's wait, not a test's.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  fs::path landedPath(const std::string& path) const {
    return home_ / "app/Documents/File" / kPathType / fs::path(path).relative_path();
  }

  std::optional<std::string> landedContent(const std::string& path) const {
    std::ifstream file(landedPath(path), std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  // What the last start found on reload; false when it was killed before it
  // wrote it.
  bool checkReport(std::vector<std::string>& faults) {
    std::ifstream report(home_ / "app" / kReportName);
    if (!report) return false;
    const auto files = server_.state("files");
    std::string where, path;
    int direction = 0, state = 0;
    while (report >> where >> direction >> state >> path) {
      const std::string what = where + " record of " + path;
      if (state == kQKTaskStateWaiting || state == kQKTaskStateRunning) {
        faults.push_back(what + " in state " + std::to_string(state) + " after a reload");
      }
      if (state != kQKTaskStateFinished) continue;
      auto known = done_.find(path);
      const Transfer* expected = known != done_.end() ? &known->second : nullptr;
      if (!expected && current_ && current_->path == path) expected = &*current_;
      if (!expected) {
        faults.push_back(what + ": a finished record the soak never asked for");
        continue;
      }
      if (direction == kQKTransferDirectionUpload) {
        // The server's size and content hash; the bytes themselves are
        // compared once the transfer is done.
        const bool there = files.contains(path) &&
                           files[path].value("bytes", int64_t{-1}) ==
                               static_cast<int64_t>(expected->content.size()) &&
                           files[path].value("hash", "") == expected->hash;
        if (!there) faults.push_back(what + " shown finished, not so on the server");
        continue;
      }
      const fs::path landed = landedPath(path);
      if (!sameLanded(path, expected->content)) {
        faults.push_back(what + " shown finished, not so on disk");
      }
      if (fs::exists(landed.string() + QKTaskInfo::kTemporaryExtension)) {
        faults.push_back(what + ": a temporary file beside it");
      }
    }
    return true;
  }

  // Whether the landed file holds the bytes; a file checked once is read
  // again only when its size or modification time changed.
  bool sameLanded(const std::string& path, const std::string& content) {
    const fs::path landed = landedPath(path);
    std::error_code code;
    const auto size = fs::file_size(landed, code);
    if (code) return false;
    const auto modified = fs::last_write_time(landed, code);
    if (code) return false;
    const auto stamp = std::make_pair(size, modified);
    if (auto seen = checked_.find(path); seen != checked_.end() && seen->second == stamp) {
      return true;
    }
    if (landedContent(path) != content) return false;
    checked_[path] = stamp;
    return true;
  }

  void checkDone(const Transfer& transfer, std::vector<std::string>& faults) {
    const std::string& hash = transfer.hash;
    if (transfer.direction == "up") {
      if (qktest::refFileContent(server_, transfer.path) != transfer.content) {
        faults.push_back("the server's copy differs");
      }
      const auto files = server_.state("files");
      if (!files.contains(transfer.path) || files[transfer.path].value("hash", "") != hash) {
        faults.push_back("the server's content hash differs");
      }
    } else {
      const auto landed = landedContent(transfer.path);
      if (landed != transfer.content) faults.push_back("the downloaded copy differs");
      if (landed && qktest::refContentHash(*landed) != hash) {
        faults.push_back("the downloaded copy's content hash differs");
      }
    }
  }

  static constexpr int64_t kBigSize = int64_t{1} << 30;

  int kills_;
  bool small_;
  bool big_;
  std::mt19937_64 random_;
  fs::path home_;
  qktest::RefServer server_;
  qktest::RefSession session_;
  qktest::RefAccount account_;
  std::map<std::string, Transfer> done_;
  std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> checked_;
  std::optional<Transfer> current_;
  // The longest whole run, and the longest part of one after its reload, so
  // far, for each size; before one is seen, a guess from its size.
  struct Timing {
    std::chrono::microseconds wholeRun;
    std::chrono::microseconds afterReload;
  };
  static Timing timingFor(size_t size) {
    const std::chrono::microseconds moving(static_cast<int64_t>(size / 400));  // 400 MB/s
    return {std::chrono::microseconds(300'000) + moving,
            std::chrono::microseconds(50'000) + moving};
  }
  std::map<size_t, Timing> timings_;
  const bool verbose_ = std::getenv("SOAK_VERBOSE") != nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 11 && std::string(argv[1]) == "--client") {
    return runClient({argv[2], argv[3], argv[4], argv[5], argv[6], argv[7], argv[8], argv[9], argv[10]});
  }
  int kills = 100;
  bool small = false;
  bool big = false;
  unsigned seed = std::random_device{}();
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--kills" && i + 1 < argc) {
      kills = std::max(1, std::atoi(argv[++i]));
    } else if (argument == "--seed" && i + 1 < argc) {
      seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (argument == "--small") {
      small = true;
    } else if (argument == "--big") {
      big = true;
    } else {
      std::fprintf(stderr, "usage: bench_transfer_soak [--kills N] [--small | --big] [--seed S]\n");
      return 2;
    }
  }
  std::printf("kill -9 soak: seed %u\n", seed);
  // The client keeps its keychain items in the sealed file, never in the
  // desktop's secret store of the person running it.
  setenv("VANTORHALVEX_KEYCHAIN", "sealed-file", /*overwrite=*/0);
  if (small && big) {
    std::fprintf(stderr, "bench_transfer_soak: --small and --big exclude each other\n");
    return 2;
  }
  Driver driver(kills, small, big, seed);
  return driver.run();
}
