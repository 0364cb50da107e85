/*
 * Converts documents through one office process that outlives the single call. The keeper thread
 * alone starts, watches and tears that process down; convert() and end() post their wishes in
 * fields under mutex_, signal changed_ and wait. A byte on the wake_ pipe does the same for a
 * keeper that sits in poll(), where a condition variable can't reach it. State::Busy lends the
 * process and its folder to one caller, and the keeper frees neither until that caller has set the
 * state back. teardowns_ grows after a suite and its folder are gone, so a waiter compares it with
 * the value it saw before.
 */
#include "platform/ui/QLDocumentConverterWarm.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>

#include "platform/ui/QLDocumentConverterRun.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

using WarmClock = std::chrono::steady_clock;

// Started as `python3 convert.py PIPE SUITE ARGS...`: starts the suite
// listening on the pipe, says "ready" once it is connected, then converts
// a document a line ("SOURCE<TAB>TARGET") and answers "done" or "failed
// WHY". It ends when the suite does, so that the sandbox ends too.
constexpr const char* kWarmHelper = R"PY(import os
import subprocess
import sys
import threading
import time

pipe = sys.argv[1]
office = subprocess.Popen(sys.argv[2:] + ["--accept=pipe,name=%s;urp;" % pipe],
                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)


def watch():
    office.wait()
    os._exit(3)


threading.Thread(target=watch, daemon=True).start()

# While the suite starts.
import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException

local = uno.getComponentContext()
resolver = local.ServiceManager.createInstanceWithContext(
    "com.sun.star.bridge.UnoUrlResolver", local)
while True:
    try:
        context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        break
    except NoConnectException:
        time.sleep(0.02)
desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)


def properties(**values):
    out = []
    for name, value in values.items():
        item = PropertyValue()
        item.Name = name
        item.Value = value
        out.append(item)
    return tuple(out)


# The PDF filter of each kind of document, as --convert-to pdf picks it.
FILTERS = [
    ("com.sun.star.text.GenericTextDocument", "writer_pdf_Export"),
    ("com.sun.star.sheet.SpreadsheetDocument", "calc_pdf_Export"),
    ("com.sun.star.presentation.PresentationDocument", "impress_pdf_Export"),
    ("com.sun.star.drawing.DrawingDocument", "draw_pdf_Export"),
]
NEVER_EXECUTE = 0
NO_UPDATE = 0

print("ready", flush=True)
for line in sys.stdin:
    source, target = line.rstrip("\n").split("\t")
    try:
        document = desktop.loadComponentFromURL(
            uno.systemPathToFileUrl(source), "_blank", 0,
            properties(Hidden=True, ReadOnly=True, MacroExecutionMode=NEVER_EXECUTE,
                       UpdateDocMode=NO_UPDATE))
        if document is None:
            raise RuntimeError("not loaded")
        try:
            name = next((f for kind, f in FILTERS if document.supportsService(kind)), None)
            if name is None:
                raise RuntimeError("no PDF filter")
            document.storeToURL(uno.systemPathToFileUrl(target), properties(FilterName=name))
        finally:
            document.close(True)
        print("done", flush=True)
    except Exception as error:
        print("failed %s" % type(error).__name__, flush=True)
)PY";

// A line from the socket, without its end; none at the deadline, at the end
// of file, on an error, or once `stop` answers true: it is asked after a
// byte on `wake`, and each second that nothing came.
std::optional<std::string> warmLine(int socket,
                                    WarmClock::time_point deadline,
                                    int wake,
                                    const std::function<bool()>& stop) {
  // Bytes are received singly so that nothing past the newline is taken from the socket: what
  // follows belongs to the next call. A line over 4096 bytes is cut there, and its rest is read
  // and dropped.
  std::string line;
  for (;;) {
    const auto now = WarmClock::now();
    if (now >= deadline) return std::nullopt;
    // The cast rounds down, so one is added: with 0.4 ms left poll() gets 1 and sleeps, where 0
    // would make the loop spin until the deadline.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
    pollfd watched[2] = {{socket, POLLIN, 0}, {wake, POLLIN, 0}};
    const int ready =
        ::poll(watched, wake >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left, 1000)));
    // After EINTR both revents are still 0, so the pass falls through to the `continue` below and
    // the deadline is looked at afresh.
    if (ready < 0 && errno != EINTR) return std::nullopt;
    bool ask = ready == 0;
    if (wake >= 0 && (watched[1].revents & POLLIN)) {
      char drained[64];
      // The pipe is non-blocking, so the loop ends once it is empty. However many bytes had
      // gathered, `stop` is asked once for them.
      while (::read(wake, drained, sizeof drained) > 0) {
      }
      ask = true;
    }
    if (ask && stop()) return std::nullopt;
    // Hang-up and error go on to recv() too: an answer sent just before the end is still read, and
    // the end itself then shows as 0 or an error.
    if (!(watched[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    char c = 0;
    const ssize_t got = ::recv(socket, &c, 1, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return std::nullopt;
    if (c == '\n') return line;
    if (line.size() < 4096) line += c;
  }
}

bool warmSend(int socket, const std::string& text) {
  size_t sent = 0;
  while (sent < text.size()) {
    // MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE would by default
    // end the whole program. A short send is carried on from `sent`.
    const ssize_t wrote = ::send(socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    sent += static_cast<size_t>(wrote);
  }
  return true;
}

// Process 4211 gets "qlconvert4211n1", then "qlconvert4211n2". The counter is shared by the
// objects of this class, whose keepers may start suites at the same time, hence the atomic.
std::string warmPipeName() {
  static std::atomic<unsigned> starts{0};
  return "qlconvert" + std::to_string(::getpid()) + "n" + std::to_string(++starts);
}

}  // namespace

QLDocumentConverterWarm::QLDocumentConverterWarm(std::chrono::milliseconds idleLimit) : idleLimit_(idleLimit) {
  // Non-blocking at both ends: the readers drain until nothing is left, and a writer must not hang
  // on a full pipe. Without a pipe the descriptors stay -1, which poll() skips, and the keeper
  // notices changes at its timeouts of a second at most.
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
  keeper_ = std::thread([this] { keep(); });
}

// join() also waits for a document in progress, since the keeper doesn't finish a teardown while
// the state is Busy. The pipe is closed after the join because the keeper polls and reads it until
// then.
QLDocumentConverterWarm::~QLDocumentConverterWarm() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    ending_ = true;
  }
  changed_.notify_all();
  wakeKeeper();
  keeper_.join();
  for (int fd : wake_) {
    if (fd >= 0) ::close(fd);
  }
}

void QLDocumentConverterWarm::wakeKeeper() {
  if (wake_[1] < 0) return;
  const char byte = 1;
  // A full pipe wakes it all the same.
  [[maybe_unused]] const ssize_t wrote = ::write(wake_[1], &byte, 1);
}

// Takes mutex_, so it must not be called with the lock held. launch() can use it, as keep() lets
// go of the lock around it.
bool QLDocumentConverterWarm::stopping() const {
  std::lock_guard lock(mutex_);
  return stopping_;
}

std::string QLDocumentConverterWarm::pipeName() const {
  std::lock_guard lock(mutex_);
  return state_ == State::Ready || state_ == State::Busy ? pipe_ : std::string();
}

void QLDocumentConverterWarm::end() {
  std::unique_lock lock(mutex_);
  endLocked(lock);
}

// A start under way is waited out first; if it failed, the state is Stopped and there is nothing
// to end.
void QLDocumentConverterWarm::endLocked(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [&] { return stopping_ || state_ != State::Starting; });
  if (state_ == State::Stopped) return;
  // The count is compared, not the state: by the time this thread has the lock again another
  // caller may have had a new suite started, and Stopped would be missed. A count of 4 here is
  // waited on until it differs.
  const unsigned long teardowns = teardowns_;
  ending_ = true;
  changed_.notify_all();
  wakeKeeper();
  changed_.wait(lock, [&] { return stopping_ || teardowns_ != teardowns; });
}

// Runs on the keeper thread without the lock, as it may take as long as kStartLimit. A non-null
// process means success; otherwise `problem` says why and a folder that was made is removed again.
QLDocumentConverterWarm::Launch QLDocumentConverterWarm::launch(const Config& config) {
  Launch launched;
  std::error_code error;
  if (!fs::exists(kPython, error)) {
    launched.problem = std::string("no ") + kPython + " for its helper";
    return launched;
  }
  const auto folder = makeConverterRunFolder(config.runs);
  if (!folder) {
    launched.problem = "no folder for it in " + config.runs.string();
    return launched;
  }
  fs::create_directories(*folder / "in", error);
  fs::create_directories(*folder / "helper", error);
  std::ofstream helper(*folder / "helper" / "convert.py", std::ios::trunc);
  helper << kWarmHelper;
  // Closed before the check, so that a write which fails at the flush, as on a full disk, shows in
  // the stream's state.
  helper.close();
  if (error || !helper) {
    launched.problem = "its helper could not be written";
    fs::remove_all(*folder, error);
    return launched;
  }
  launched.folder = *folder;
  launched.pipe = warmPipeName();
  auto readOnly = config.readOnly;
  // Documents come in through a folder of ours, seen read-only.
  readOnly.emplace_back(*folder / "in", "/input");
  readOnly.emplace_back(*folder / "helper", "/helper");
  // With -I Python ignores the PYTHON* variables and the user's own packages. The helper takes the
  // pipe's name as its first argument and runs all that follows as the suite's command line.
  std::vector<std::string> command = {kPython, "-I", "/helper/convert.py", launched.pipe};
  for (auto& part : converterStartCommand(config.converter)) command.push_back(std::move(part));
  launched.process = QLDocumentConverterSandbox::start({.home = *folder / "home",
                                                        .temporary = *folder / "tmp",
                                                        .output = *folder / "out",
                                                        .readOnly = readOnly,
                                                        .environment = converterEnvironment()},
                                                       command, launched.problem);
  if (launched.process) {
    const auto said = warmLine(launched.process->socket(), WarmClock::now() + kStartLimit, wake_[0],
                               [this] { return stopping(); });
    // An empty optional differs from "ready" as well, so the deadline, an early end and a stop
    // asked by the destructor are handled here along with a wrong line.
    if (said != "ready") {
      launched.process->kill();
      // Drained until it answers false, so that errorText() is read after the last output was
      // collected.
      while (launched.process->drainErrors()) {
      }
      launched.problem = stopping() ? "ended while it started"
                                    : "it did not start: " + launched.process->errorText();
      launched.process.reset();
    }
  }
  if (!launched.process) fs::remove_all(*folder, error);
  return launched;
}

// One pass of the loop is one life of a suite: wait for a wish, launch, watch, tear down. The lock
// is released around the launch, the poll, the kill and the removal of files, so that callers can
// look at the state meanwhile.
void QLDocumentConverterWarm::keep() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || startWanted_; });
    if (stopping_) return;
    const Config config = wanted_;
    startWanted_ = false;
    ending_ = false;
    state_ = State::Starting;
    lock.unlock();
    Launch launched = launch(config);
    lock.lock();
    if (!launched.process || stopping_) {
      if (!launched.process && !stopping_) {
        // Remembered so that convert() turns down an equal Config at once instead of trying the
        // same start for every document. A different Config is still tried, and a start that
        // succeeds clears it.
        failed_ = config;
        std::fprintf(stderr, "QLDocumentConverter: the converter is not kept running: %s\n",
                     launched.problem.c_str());
      }
      state_ = State::Stopped;
      lock.unlock();
      std::error_code error;
      launched.process.reset();
      if (!launched.folder.empty()) fs::remove_all(launched.folder, error);
      lock.lock();
      ++teardowns_;
      changed_.notify_all();
      continue;
    }
    process_ = std::move(launched.process);
    folder_ = launched.folder;
    pipe_ = launched.pipe;
    config_ = config;
    useful_ = false;
    failed_.reset();
    state_ = State::Ready;
    changed_.notify_all();

    // Until it dies, is to end, or waited idle for its limit.
    bool died = false;
    idleSince_ = WarmClock::now();
    // Checked under the lock at each turn. ending_ may have been set by end(), by a caller whose
    // document broke the suite, or by this loop itself.
    while (!ending_ && !stopping_) {
      long long idleLeft = 1000;
      if (state_ == State::Ready) {
        // With a limit of 30 s and 12 s gone, 18000 ms are left and the poll below sleeps 1000 at
        // most; with 400 left it sleeps 400. While Busy the value stays 1000, so a long document
        // doesn't use up the idle limit.
        idleLeft = std::chrono::duration_cast<std::chrono::milliseconds>(idleSince_ + idleLimit_ - WarmClock::now()).count();
        if (idleLeft <= 0) {
          ending_ = true;
          break;
        }
      }
      const int errors = process_->errors();
      lock.unlock();
      pollfd watched[2] = {{errors, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      // Woken through the pipe, and at the end of its idle limit.
      ::poll(watched, 2, static_cast<int>(std::clamp<long long>(idleLeft, 1, 1000)));
      char drained[64];
      while (::read(wake_[0], drained, sizeof drained) > 0) {
      }
      // Read at every turn, whatever poll() reported. False is taken as the end of the process.
      const bool alive = process_->drainErrors();
      lock.lock();
      if (!alive) {
        // An end that was asked for is not a death, so it doesn't lead to a restart below.
        died = !ending_;
        ending_ = true;
      }
    }
    // useful_ is cleared at each start, so a suite that dies before it converted anything is not
    // started again by itself; otherwise one that crashes at once would be restarted without end.
    const bool again = died && useful_ && !stopping_;
    lock.unlock();
    // Nothing of it runs after this; a caller on a document reads the end
    // of its socket, which stays open until the caller is done.
    process_->kill();
    lock.lock();
    // While Busy, convert() holds a plain pointer to the process and works in the folder, so both
    // have to outlive it.
    changed_.wait(lock, [&] { return state_ != State::Busy; });
    auto process = std::move(process_);
    const fs::path folder = folder_;
    pipe_.clear();
    // Stopped is set before the files go and teardowns_ counted after. A caller may post its wish
    // for a new suite in between, but this same thread serves it, so the old one is gone by then.
    state_ = State::Stopped;
    lock.unlock();
    process.reset();
    std::error_code error;
    fs::remove_all(folder, error);
    lock.lock();
    ending_ = false;
    ++teardowns_;
    if (again) {
      wanted_ = config;
      startWanted_ = true;
    }
    changed_.notify_all();
  }
}

QLDocumentConverterWarm::Outcome QLDocumentConverterWarm::convert(const Job& job) {
  const Config config{.converter = job.converter,
                      .sandbox = QLDocumentConverterSandbox::program().value_or(""),
                      .runs = job.runs,
                      .readOnly = job.readOnly};
  std::unique_lock lock(mutex_);
  // Set once before the loop: if the first wait for a start took 20 of the 60 seconds, a further
  // one has 40 left.
  const auto startDeadline = WarmClock::now() + kStartLimit;
  for (;;) {
    if (stopping_) return Outcome::Unavailable;
    // At Stopped ending_ can still be up while the old folder is removed; a new start may be
    // posted already then, so the state is asked too.
    if (ending_ && state_ != State::Stopped) {
      // On its way out: what comes after it takes the document.
      const unsigned long teardowns = teardowns_;
      changed_.wait(lock, [&] { return stopping_ || teardowns_ != teardowns; });
      continue;
    }
    if (state_ == State::Busy) return Outcome::Busy;
    if (state_ == State::Ready) {
      std::error_code error;
      // Another program or sandbox since it started, or its folder gone
      // (the cache was emptied): it makes way for a new one.
      if (config_ == config && fs::is_directory(folder_ / "in", error)) break;
      // The lock was released inside, so what was seen before no longer holds and the loop looks
      // at everything again.
      endLocked(lock);
      continue;
    }
    if (state_ == State::Stopped && !startWanted_) {
      if (failed_ && *failed_ == config) return Outcome::Unavailable;
      wanted_ = config;
      startWanted_ = true;
      changed_.notify_all();
    }
    // Starting, or about to: wait for it to take documents or give up.
    const unsigned long teardowns = teardowns_;
    const bool settled = changed_.wait_until(lock, startDeadline, [&] {
      return stopping_ || state_ == State::Ready || state_ == State::Busy ||
             teardowns_ != teardowns;
    });
    if (!settled) return Outcome::Unavailable;
    // The count may also have moved for the previous suite, whose removal was under way when the
    // wish was posted. startWanted_ is then still set, or the state already Starting, and the loop
    // waits on. Stopped without a wish means that the start was tried and failed.
    if (state_ == State::Stopped && !startWanted_) return Outcome::Unavailable;
  }

  // From here other callers are told Busy. What is used after the unlock is copied out first, as
  // the fields belong to the lock.
  state_ = State::Busy;
  // The keeper may kill it meanwhile, but keeps it until no document is out.
  QLDocumentConverterSandbox::Process* process = process_.get();
  const int socket = process->socket();
  const fs::path folder = folder_;
  const std::string name = std::to_string(++serial_);
  lock.unlock();

  // Under the name a run of its own sees, which a sheet's header shows.
  const std::string input = name + "/document." + job.extension;
  // For serial 7 and "docx" the copy is in/7/document.docx, which the helper sees as
  // /input/7/document.docx, and the result is out/7.pdf. A new number per document keeps leftovers
  // of one from being taken for another's.
  const std::string output = name + ".pdf";
  // Stays so when the helper answers "failed" or the PDF is empty. The suite itself is fine in
  // these cases, so `broken` stays false and it is kept.
  Outcome outcome = Outcome::Failed;
  bool broken = false;
  std::error_code error;
  fs::create_directory(folder / "in" / name, error);
  if (!error) fs::copy_file(job.document, folder / "in" / input, error);
  if (error) {
    // Its folder went while it ran.
    outcome = Outcome::Unavailable;
    broken = true;
  } else if (!warmSend(socket, "/input/" + input + "\t" +
                                   std::string(QLDocumentConverterSandbox::kOutput) + "/" + output +
                                   "\n")) {
    broken = true;
  } else {
    const auto deadline = WarmClock::now() + job.limit;
    auto watch = process->stallWatch();
    bool stalled = false;
    // Without a wake descriptor the watch is asked after each second in which nothing came. The
    // lambda keeps its answer, since warmLine() returns the same nothing for a stall, the deadline
    // and a closed socket.
    const auto answer = warmLine(socket, deadline, -1, [&] { return stalled = watch.stalled(); });
    if (!answer) {
      // The helper may still be at this document, and its late answer would be read as the next
      // one's; so the suite has to end whatever the cause. A closed socket leaves the outcome at
      // Failed.
      broken = true;
      if (stalled) {
        outcome = Outcome::Stalled;
      } else if (WarmClock::now() >= deadline) {
        outcome = Outcome::TimedOut;
      }
    } else if (*answer == "done") {
      const fs::path made = folder / "out" / output;
      // On an error file_size() returns the largest value, which is above 0 too, so `error` has to
      // be tested as well.
      if (fs::file_size(made, error) > 0 && !error) {
        // A rename puts the PDF in place whole, but works within one filesystem; across two it
        // gives an error and the outcome stays Failed.
        fs::rename(made, job.pdf, error);
        if (!error) outcome = Outcome::Converted;
      }
    }
  }
  fs::remove_all(folder / "in" / name, error);
  fs::remove(folder / "out" / output, error);

  lock.lock();
  // Ready and ending_ change under one lock, so no other caller finds a broken suite Ready without
  // the flag, which convert() tests first.
  state_ = State::Ready;
  idleSince_ = WarmClock::now();
  if (outcome == Outcome::Converted) useful_ = true;
  if (broken) ending_ = true;
  changed_.notify_all();
  // Gets the keeper out of its poll, to count the idle time from now or to end the suite at once.
  wakeKeeper();
  if (broken) {
    // Back once nothing of it is left, its folder with it.
    const unsigned long teardowns = teardowns_;
    changed_.wait(lock, [&] { return stopping_ || teardowns_ != teardowns; });
  }
  return outcome;
}

}  // namespace platform
