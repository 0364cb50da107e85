// The transfer engine killed with SIGKILL at random moments. The driver keeps
// a reference server in its own process and starts this same program as the
// client (--client), on one fixed app folder, for uploads and downloads of
// the edge sizes; it kills the client at a random moment, starts it again to
// resume, and so on until the transfer is done. A download's last kill comes
// on purpose the moment its file lands in place, before the engine can store
// it finished.
//
// After every start the client writes what it found on reload (and, once a
// new transfer's record is stored, that record too); the driver checks each
// time that no record is left waiting or running, that no record it has seen
// stored is missing from the store or its list, that nothing shown finished
// is missing or different on disk or on the server; at the end of each
// transfer, that the bytes and the content hash are equal and that nothing
// but the finished downloads lies in their folder. Each start runs on a
// session of its own, so the server's request log tells which start asked
// for which block: a start may ask for no more blocks than were missing when
// it began plus those the killed start had in flight (at most the engine's
// blocks at once), and for none after a kill in the landing window.
//
// It prints how many transfers lost or corrupted anything, how many records
// vanished and how many starts asked for more than they may (goal 0 each),
// and exits non-zero on any fault.
//
//   bench_transfer_soak [--kills N] [--small | --big] [--seed S]
//   (default: 100 kills, the edge sizes)
//
// --small keeps to files of at most two blocks of the smaller download size:
// the form CI runs. --big adds a 1 GiB upload and download after the first
// round of edge sizes (once each: the driver and its server hold every
// file's bytes); it wants a Release build.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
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
// The stored record of a transfer this start added.
constexpr const char* kAddedReportName = "added-report.txt";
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

// The bitmap as one character a block ('1' done), "-" before the split.
std::string bitsText(const std::optional<std::vector<bool>>& bits) {
  if (!bits) return "-";
  std::string text;
  for (const bool done : *bits) text += done ? '1' : '0';
  return text.empty() ? "-" : text;
}

// One line a record: where it was seen ("list" or "store"), direction,
// state, task id, bitmap, server path.
void writeReport(const char* name) {
  std::ostringstream out;
  const auto line = [&out](const char* where, const QKTaskInfoFields& fields) {
    out << where << ' ' << fields.direction << ' ' << fields.task_state << ' '
        << (fields.taskId.empty() ? "-" : fields.taskId) << ' ' << bitsText(fields.fileBits) << ' ' << fields.path << '\n';
  };
  for (int direction = 0; direction < 5; ++direction) {
    for (const auto& info : QKTransferManager::getTranferList(direction)) {
      line("list", info->snapshot());
    }
  }
  drainStore();
  QKDBOperationParams all;
  all.method = QKDBOperationParams::kMethodAll;
  const auto stored = QKDownloadTableOperation::shardDownloadTable()
                          ->queryTaskData(all, QKTransferOperation::storeOwner())
                          .value_or(std::vector<std::shared_ptr<QKTaskInfo>>{});
  for (const auto& info : stored) line("store", info->snapshot());
  // Whole or not at all: a kill may come while it is written.
  const fs::path report = platform::AppDirectories::home() / name;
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
  auto facade = QKNetWork::shardstance();
  facade->setHostUrl(a.base);
  facade->setFileHostUrl(a.base);
  facade->setSessionid(a.session);
  facade->setUserid(a.userId);
  QKNetWork::shardstance()->session().setCsrfString(a.csrf);
  QKLoginModel::shardStance().userId = a.userId;
  QKLoginModel::shardStance().accountId = a.accountId;
  facade->session().setLoginRecord(QKNewSeverApi::LoginRecord{a.userId, a.accountId});
  platform::SCNetworkReachability::setDeviceFlags(platform::SCNetworkReachability::kReachable);

  // The launch: the lists are rebuilt from the store.
  QKTransferManager::setNetworkParamForAll(NetworkParam::initWithServer(
      a.base, a.base, a.session, QKNetWork::shardstance()->signedIn()));
  writeReport(kReportName);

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
    writeReport(kAddedReportName);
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
  // An upload's blocks by their SHA-256, as the server keeps them.
  std::vector<std::string> blockHashes;
};

// One record as a report shows it.
struct SeenRecord {
  std::string where;  // "list" or "store"
  int direction = 0;
  int state = 0;
  std::string taskId;
  std::string bits;  // '1' a done block, '0' one to do; "-" before the split
  std::string path;
};

// A report the client wrote; none when it was killed before.
std::optional<std::vector<SeenRecord>> readReport(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::vector<SeenRecord> records;
  SeenRecord record;
  while (in >> record.where >> record.direction >> record.state >> record.taskId >> record.bits >>
         record.path) {
    records.push_back(record);
  }
  return records;
}

// What a fault cost.
enum class FaultKind { Lost, Corrupted, Vanished, Requests, Other };

struct Fault {
  FaultKind kind;
  std::string text;
};

// A folder's inotify watch, for the moment a file lands in it.
class LandingWatch {
 public:
  explicit LandingWatch(const fs::path& landed) : name_(landed.filename().string()) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0 && inotify_add_watch(fd_, landed.parent_path().c_str(),
                                      IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~LandingWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  LandingWatch(const LandingWatch&) = delete;
  LandingWatch& operator=(const LandingWatch&) = delete;

  bool watching() const { return fd_ >= 0; }

  // Waits up to `timeout` for the file to land; answers whether it did.
  bool landed(std::chrono::microseconds timeout) {
    pollfd polled{fd_, POLLIN, 0};
    const timespec wait{0, static_cast<long>(timeout.count() * 1000)};
    if (ppoll(&polled, 1, &wait, nullptr) <= 0) return false;
    alignas(inotify_event) char buffer[4096];
    bool found = false;
    for (;;) {
      const ssize_t length = ::read(fd_, buffer, sizeof buffer);
      if (length <= 0) break;
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && name_ == event->name) found = true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return found;
  }

 private:
  std::string name_;
  int fd_ = -1;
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
    account_ = server_.account("demo").value_or(qktest::RefAccount{});
    const std::vector<int64_t> sizes = this->sizes();
    int killed = 0;
    int killedAfterReload = 0;
    std::map<FaultKind, int> transfersWith;  // transfers with a fault of each kind
    for (int round = 0; killed < kills_; ++round) {
      current_ = make(round, sizeOf(round, sizes));
      const Transfer& transfer = *current_;
      const bool download = transfer.direction == "down";
      // One to three kills a transfer, never more than asked for in all.
      const int killsHere = std::min(kills_ - killed, 1 + static_cast<int>(random_() % 3));
      const auto roundStarted = Clock::now();
      std::vector<Fault> faults;
      int killedHere = 0;
      // The blocks asked for by the starts so far, and whether the last kill
      // found the file in place.
      std::set<int64_t> asked;
      bool landedAtKill = false;
      // One kill of a download waits for its file to land: that of its first
      // start (always so in the first download, whose file cannot have landed
      // yet) or of its last.
      const int landingKill = round == 1 || random_() % 2 == 0 ? 0 : killsHere - 1;
      for (int start = 0;; ++start) {
        if (start > killsHere + 20) {
          faults.push_back({FaultKind::Lost,
                            "did not end after " + std::to_string(start) + " starts"});
          break;
        }
        const bool toKill = killedHere < killsHere;
        const bool atLanding = toKill && download && killedHere == landingKill;
        landingMeant_ += atLanding;
        const int64_t lacking = download ? 0 : lackingBlocks(transfer);
        const qktest::RefSession session = server_.openSession("demo");
        const auto outcome = startClient(transfer, session, toKill, atLanding);
        const auto report = readReport(home_ / "app" / kReportName);
        const auto added = readReport(home_ / "app" / kAddedReportName);
        const auto blocks = blockRequests(transfer, session.id);
        server_.clearRequests();
        if (report) {
          checkReport(*report, faults);
          checkVanished(*report, faults);
          if (landedAtKill) countLandingKill(transfer, *report);
          checkRequests(transfer, *report, blocks, asked, landedAtKill, lacking, start, faults);
          learn(*report);
        }
        if (added) learn(*added);
        asked.insert(blocks.begin(), blocks.end());
        landedAtKill = false;
        if (outcome.killed || outcome.code == kClientTimedOut) {
          landedAtKill = download && sameLanded(transfer.path, transfer.content);
        }
        if (outcome.killed) {
          ++killedHere;
          killedAfterReload += report.has_value();
          landingTried_ += outcome.atLanding;
          continue;
        }
        if (outcome.code != kClientDone) {
          faults.push_back({outcome.code == kClientFailed ? FaultKind::Lost : FaultKind::Other,
                            "the client ended with " + std::to_string(outcome.code)});
          if (outcome.code == kClientFailed) break;
        } else {
          break;
        }
      }
      if (faults.empty()) checkDone(transfer, faults);
      killed += killedHere;
      std::set<FaultKind> kinds;
      for (const auto& fault : faults) {
        kinds.insert(fault.kind);
        std::fprintf(stderr, "soak: %s %s (%zu bytes): %s\n", transfer.direction.c_str(),
                     transfer.path.c_str(), transfer.content.size(), fault.text.c_str());
      }
      for (const FaultKind kind : kinds) ++transfersWith[kind];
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
    std::printf("kill -9 soak: %d kills, %d of them after the client's reload, %d in the landing "
                "window (%d as the file landed)\n",
                killed, killedAfterReload, landingKills_, landingTried_);
    const auto transfers = [&transfersWith](FaultKind kind) {
      const auto found = transfersWith.find(kind);
      return found == transfersWith.end() ? 0 : found->second;
    };
    std::printf("kill -9 soak: %d lost, %d corrupted, %d records vanished\n",
                transfers(FaultKind::Lost), transfers(FaultKind::Corrupted), vanished_);
    std::printf("kill -9 soak: block requests: %d of %d starts (%d after a kill) asked for more "
                "than was missing plus in flight (goal 0); after the kills %lld asked, at most "
                "%lld allowed\n",
                startsOver_, starts_, resumedStarts_, static_cast<long long>(resumedAsked_),
                static_cast<long long>(resumedAllowed_));
    const int other = transfers(FaultKind::Other);
    if (other > 0) std::printf("kill -9 soak: %d transfers with other faults\n", other);
    // The small form is the check CI runs: it must have seen each kind of kill.
    const bool uncovered = small_ && landingKills_ == 0 && landingMeant_ > 0;
    if (uncovered) {
      std::printf("kill -9 soak: no kill came inside the landing window (%d starts were to be "
                  "killed as their file landed, %d were)\n",
                  landingMeant_, landingTried_);
    }
    const bool whole = transfersWith.empty() && vanished_ == 0;
    return whole && !uncovered ? 0 : 1;
  }

 private:
  struct Outcome {
    bool killed = false;
    bool atLanding = false;  // killed the moment the file landed
    int code = -1;
  };

  std::vector<int64_t> sizes() const {
    const EngineConfig& config = EngineConfig::enginConfig();
    if (small_) {
      const int64_t bs = config.downloadNormalBlockSize();
      // Two blocks first: the first download's kill as its file lands
      // catches a start that fetches a landed file again.
      return {bs + 1, 0, 1, bs - 1};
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
      const auto blockSize = static_cast<size_t>(EngineConfig::enginConfig().uploadBlockSize());
      for (size_t at = 0; at < transfer.content.size(); at += blockSize) {
        transfer.blockHashes.push_back(qktest::refSHA256(transfer.content.substr(at, blockSize)));
      }
    } else if (!qktest::refStoreFile(server_, transfer.path, transfer.content)) {
      std::fprintf(stderr, "soak: the server did not take %s\n", transfer.path.c_str());
      std::exit(2);
    }
    return transfer;
  }

  // Starts the client on the transfer; when asked to, kills it at a random
  // moment: mostly while it transfers (after its reload, within the time the
  // rest of a whole run has taken so far), else anywhere from its start; or,
  // `atLanding`, the moment the downloaded file lands in place.
  Outcome startClient(const Transfer& transfer, const qktest::RefSession& session, bool toKill,
                      bool atLanding) {
    const fs::path report = home_ / "app" / kReportName;
    fs::remove(report);
    fs::remove(home_ / "app" / kAddedReportName);
    std::optional<LandingWatch> watch;
    if (atLanding) {
      fs::create_directories(landedPath(transfer.path).parent_path());
      watch.emplace(landedPath(transfer.path));
      if (!watch->watching()) {
        std::fprintf(stderr, "soak: cannot watch for the landed file\n");
        std::exit(2);
      }
    }
    std::vector<std::string> args = {"/proc/self/exe",
                                     "--client",
                                     (home_ / "app").string(),
                                     server_.baseURL(),
                                     session.id,
                                     session.csrf,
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
    if (toKill && !atLanding && !duringTransfer) killAt = started + pick(timing.wholeRun);
    Outcome outcome;
    const auto trace = [&](const char* what) {
      if (!verbose_) return;
      const auto seconds = [&](Clock::time_point at) {
        return std::chrono::duration<double>(at - started).count();
      };
      std::printf("  %s after %.3f s, reloaded after %.3f s\n", what, seconds(Clock::now()),
                  reloaded ? seconds(*reloaded) : -1.0);
    };
    const auto killNow = [&] {
      int status = 0;
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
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
        if (toKill && !atLanding && duringTransfer) killAt = *reloaded + pick(timing.afterReload);
      }
      if (Clock::now() - started > kClientTimeLimit) {
        killNow();
        outcome.code = kClientTimedOut;
        return outcome;
      }
      if (killAt && Clock::now() >= *killAt) {
        killNow();
        trace("killed");
        outcome.killed = true;
        return outcome;
      }
      // Polls the child; a driver's wait, not a test's.
      constexpr std::chrono::microseconds kPoll(200);
      if (!watch) {
        std::this_thread::sleep_for(kPoll);
      } else if (watch->landed(kPoll)) {
        killNow();
        trace("killed as the file landed");
        outcome.killed = true;
        outcome.atLanding = true;
        return outcome;
      }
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

  const Transfer* expected(const std::string& path) const {
    if (auto known = done_.find(path); known != done_.end()) return &known->second;
    if (current_ && current_->path == path) return &*current_;
    return nullptr;
  }

  // What the last start found on reload.
  void checkReport(const std::vector<SeenRecord>& report, std::vector<Fault>& faults) {
    const auto files = server_.state("files");
    for (const auto& record : report) {
      const std::string what = record.where + " record of " + record.path;
      if (record.state == kQKTaskStateWaiting || record.state == kQKTaskStateRunning) {
        faults.push_back({FaultKind::Other,
                          what + " in state " + std::to_string(record.state) + " after a reload"});
      }
      if (record.state != kQKTaskStateFinished) continue;
      const Transfer* transfer = expected(record.path);
      if (!transfer) {
        faults.push_back({FaultKind::Other, what + ": a finished record the soak never asked for"});
        continue;
      }
      if (record.direction == kQKTransferDirectionUpload) {
        // The server's size and content hash; the bytes themselves are
        // compared once the transfer is done.
        if (!files.contains(record.path)) {
          faults.push_back({FaultKind::Lost, what + " shown finished, not on the server"});
        } else if (files[record.path].value("bytes", int64_t{-1}) !=
                       static_cast<int64_t>(transfer->content.size()) ||
                   files[record.path].value("hash", "") != transfer->hash) {
          faults.push_back({FaultKind::Corrupted, what + " shown finished, other on the server"});
        }
        continue;
      }
      if (!fs::exists(landedPath(record.path))) {
        faults.push_back({FaultKind::Lost, what + " shown finished, not on disk"});
      } else if (!sameLanded(record.path, transfer->content)) {
        faults.push_back({FaultKind::Corrupted, what + " shown finished, other bytes on disk"});
      }
    }
  }

  // Every record once seen stored must be in the store and in its list
  // after each reload: none may vanish by a kill.
  void checkVanished(const std::vector<SeenRecord>& report, std::vector<Fault>& faults) {
    for (auto known = known_.begin(); known != known_.end();) {
      const auto& [taskId, record] = *known;
      bool stored = false, listed = false;
      for (const auto& seen : report) {
        if (seen.taskId != taskId) continue;
        stored = stored || seen.where == "store";
        listed = listed || seen.where == "list";
      }
      if (stored && listed) {
        ++known;
        continue;
      }
      ++vanished_;
      faults.push_back({FaultKind::Vanished,
                        "the record of " + record.path + " (direction " +
                            std::to_string(record.direction) + ", state " +
                            std::to_string(record.state) + ") vanished from " +
                            (stored ? "its list" : listed ? "the store" : "the store and its list") +
                            " after a kill"});
      known = known_.erase(known);
    }
  }

  void learn(const std::vector<SeenRecord>& report) {
    for (const auto& seen : report) {
      if (seen.where == "store") known_[seen.taskId] = seen;
    }
  }

  // A kill that found the file in place counts as one in the landing window
  // when the next reload shows the record not yet stored finished.
  void countLandingKill(const Transfer& transfer, const std::vector<SeenRecord>& report) {
    for (const auto& seen : report) {
      if (seen.where == "store" && seen.path == transfer.path &&
          seen.direction == kQKTransferDirectionDownload && seen.state != kQKTaskStateFinished) {
        ++landingKills_;
        if (verbose_) std::printf("  the kill came in the landing window\n");
        return;
      }
    }
  }

  int64_t downloadBlockSize(int64_t size) const {
    const EngineConfig& config = EngineConfig::enginConfig();
    return size > config.downloadBlockSizeFlag() ? config.downloadBigBlockSize()
                                                 : config.downloadNormalBlockSize();
  }

  // The blocks the start on this session asked for, one entry a request: a
  // download's by its range, an upload's by its hash.
  std::vector<int64_t> blockRequests(const Transfer& transfer, const std::string& session) const {
    std::vector<int64_t> blocks;
    const bool download = transfer.direction == "down";
    const int64_t blockSize = downloadBlockSize(static_cast<int64_t>(transfer.content.size()));
    for (const auto& request : server_.requests()) {
      if (request.cookie("X-VANTOR-SESS-ID") != session) continue;
      if (download && request.endpoint == "dl_router" && request.parameter("probe") != "1" &&
          request.path.ends_with(transfer.path)) {
        const auto range = request.header("Range");
        const auto parsed = range ? qktest::refParseRange(*range) : std::nullopt;
        blocks.push_back(parsed ? parsed->first / blockSize : 0);
      } else if (!download && request.endpoint == "chunked_upload") {
        const auto hash = request.parameter("hash").value_or("");
        const auto found =
            std::find(transfer.blockHashes.begin(), transfer.blockHashes.end(), hash);
        blocks.push_back(found - transfer.blockHashes.begin());
      }
    }
    return blocks;
  }

  // The upload's blocks the server does not hold.
  int64_t lackingBlocks(const Transfer& transfer) const {
    return std::count_if(transfer.blockHashes.begin(), transfer.blockHashes.end(),
                         [&](const std::string& hash) { return !server_.storedBlob("block:" + hash); });
  }

  // A start may ask for the blocks missing when it began, plus those the
  // killed start had in flight: asked for, not stored done, at most the
  // engine's blocks at once. A download's blocks are those its stored
  // bitmap shows to do (all before the split); after a kill that found the
  // file in place, none. An upload's are those the server lacks.
  void checkRequests(const Transfer& transfer, const std::vector<SeenRecord>& report,
                     const std::vector<int64_t>& blocks, const std::set<int64_t>& asked,
                     bool landedAtKill, int64_t lacking, int start, std::vector<Fault>& faults) {
    int64_t missing = lacking;
    int64_t inFlight = 0;
    std::string stored = "no stored record";
    if (transfer.direction == "down") {
      const int64_t size = static_cast<int64_t>(transfer.content.size());
      const int64_t blockSize = downloadBlockSize(size);
      std::string bits(static_cast<size_t>(std::max<int64_t>(1, (size + blockSize - 1) / blockSize)),
                       '0');
      for (const auto& seen : report) {
        if (seen.where == "store" && seen.path == transfer.path &&
            seen.direction == kQKTransferDirectionDownload) {
          stored = "the stored record in state " + std::to_string(seen.state) + ", bitmap " +
                   seen.bits;
          if (seen.bits != "-") bits = seen.bits;
        }
      }
      missing = 0;
      for (size_t index = 0; index < bits.size(); ++index) {
        if (bits[index] == '1') continue;
        if (asked.contains(static_cast<int64_t>(index))) {
          ++inFlight;
        } else {
          ++missing;
        }
      }
      inFlight = std::min<int64_t>(inFlight, EngineConfig::enginConfig().maxBlockCount());
      if (landedAtKill) missing = inFlight = 0;
    }
    const int64_t allowed = missing + inFlight;
    const auto askedNow = static_cast<int64_t>(blocks.size());
    if (verbose_) {
      std::printf("  start %d asked for %lld blocks: %lld missing, %lld in flight%s\n", start,
                  static_cast<long long>(askedNow), static_cast<long long>(missing),
                  static_cast<long long>(inFlight), landedAtKill ? ", after the file landed" : "");
    }
    ++starts_;
    if (start > 0) {
      ++resumedStarts_;
      resumedAsked_ += askedNow;
      resumedAllowed_ += allowed;
    }
    if (askedNow <= allowed) return;
    ++startsOver_;
    std::string text = "start " + std::to_string(start) + " asked for " +
                       std::to_string(askedNow) + " blocks, more than the " +
                       std::to_string(missing) + " missing plus " + std::to_string(inFlight) +
                       " in flight";
    if (landedAtKill) {
      text += ": the kill came after the file had landed whole (" + stored +
              "), and the start fetched it again";
    } else {
      // Which blocks, against what the store held: a block asked twice, or
      // one the killed start had done but not stored.
      std::string earlier;
      for (const int64_t block : asked) earlier += (earlier.empty() ? "" : ",") + std::to_string(block);
      std::string now;
      for (const int64_t block : blocks) now += (now.empty() ? "" : ",") + std::to_string(block);
      text += " (" + stored + "; asked before: " + (earlier.empty() ? "none" : earlier) +
              "; asked now: " + (now.empty() ? "none" : now) + ")";
    }
    faults.push_back({FaultKind::Requests, text});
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

  void checkDone(const Transfer& transfer, std::vector<Fault>& faults) {
    const std::string& hash = transfer.hash;
    if (transfer.direction == "up") {
      const auto copy = qktest::refFileContent(server_, transfer.path);
      if (copy != transfer.content) {
        faults.push_back({copy ? FaultKind::Corrupted : FaultKind::Lost,
                          copy ? "the server's copy differs" : "the server has no copy"});
      }
      const auto files = server_.state("files");
      if (!files.contains(transfer.path) || files[transfer.path].value("hash", "") != hash) {
        faults.push_back({FaultKind::Corrupted, "the server's content hash differs"});
      }
      return;
    }
    const auto landed = landedContent(transfer.path);
    if (landed != transfer.content) {
      faults.push_back({landed ? FaultKind::Corrupted : FaultKind::Lost,
                        landed ? "the downloaded copy differs" : "no downloaded copy"});
    }
    if (landed && qktest::refContentHash(*landed) != hash) {
      faults.push_back({FaultKind::Corrupted, "the downloaded copy's content hash differs"});
    }
    // Nothing but finished downloads beside it: no temporary file left, and
    // no other file of the engine's own.
    std::error_code code;
    for (const auto& entry : fs::directory_iterator(landedPath(transfer.path).parent_path(), code)) {
      const std::string path = "/Documents/" + entry.path().filename().string();
      const Transfer* known = expected(path);
      if (known && known->direction == "down") continue;
      if (!strays_.insert(entry.path()).second) continue;
      faults.push_back({FaultKind::Other, "a file left beside the downloads: " +
                                              entry.path().filename().string()});
    }
  }

  static constexpr int64_t kBigSize = int64_t{1} << 30;

  int kills_;
  bool small_;
  bool big_;
  std::mt19937_64 random_;
  fs::path home_;
  qktest::RefServer server_;
  qktest::RefAccount account_;
  std::map<std::string, Transfer> done_;
  std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> checked_;
  std::optional<Transfer> current_;
  // Each record seen stored, by task id.
  std::map<std::string, SeenRecord> known_;
  std::set<fs::path> strays_;
  int vanished_ = 0;
  int landingMeant_ = 0;
  int landingTried_ = 0;
  int landingKills_ = 0;
  int starts_ = 0;
  int resumedStarts_ = 0;
  int startsOver_ = 0;
  int64_t resumedAsked_ = 0;
  int64_t resumedAllowed_ = 0;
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
