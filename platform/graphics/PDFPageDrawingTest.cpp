#include "platform/graphics/PDFPageDrawing.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <poll.h>
#include <spawn.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <array>
#include <cstring>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/SandboxArguments.h"
#include "platform/graphics/PDFDrawingProtocol.h"
#include "platform/graphics/PDFPicture.h"
#include "testing/PDFFixtures.h"
#include "testing/PDFTestSupport.h"

namespace platform {
namespace {

// A document's bytes as the drawers get them: a descriptor.
class DocumentFile {
 public:
  explicit DocumentFile(const std::string& bytes) : fd_(::memfd_create("pdf", MFD_CLOEXEC)) {
    EXPECT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  ~DocumentFile() { ::close(fd_); }
  int fd() const { return fd_; }

 private:
  int fd_;
};

std::string asText(const std::vector<uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

PDFPageDrawer::Job jobOf(const DocumentFile& file, std::chrono::milliseconds time) {
  PDFPageDrawer::Job job;
  job.documentFd = file.fd();
  job.width = 61;
  job.height = 79;
  job.matrix = {0.1, 0, 0, 0.1, 0, 0};
  job.limits.time = time;
  job.limits.memoryBytes = uint64_t(768) << 20;
  job.limits.imagePixels = uint64_t(50) << 20;
  return job;
}

bool running(int pid) {
  return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// Starting a drawing process takes longer than drawing most pages: one
// draws page after page of its document until one runs past a bound; the
// next drawing has a new one. A process that held a document is never
// handed another: a flaw one hostile file opened would read every later one.
TEST(PDFPageDrawerTest, OneProcessDrawsPageAfterPageUntilOneRunsPastItsBounds) {
  const DocumentFile pages(asText(qktest::makeImagePdf(100, 612)));
  const DocumentFile strokes(qktest::makeStrokesPdf(1'000'000));
  std::vector<uint32_t> pixels;
  int first = 0;
  {
    PDFPageDrawer drawer;
    ASSERT_EQ(drawer.draw(jobOf(pages, std::chrono::seconds(10)), pixels).outcome, PDFDrawingOutcome::Drawn);
    ASSERT_EQ(pixels.size(), 61u * 79u);
    EXPECT_EQ(pixels[40 * 61 + 30], 0xFF000000u);  // the image is black
    ASSERT_TRUE(drawer.processId());
    first = *drawer.processId();
    ASSERT_EQ(drawer.draw(jobOf(pages, std::chrono::seconds(10)), pixels).outcome, PDFDrawingOutcome::Drawn);
    EXPECT_EQ(drawer.processId(), first);

    const auto report = drawer.draw(jobOf(strokes, std::chrono::seconds(1)), pixels);
    EXPECT_EQ(report.outcome, PDFDrawingOutcome::OutOfTime);
    EXPECT_LT(report.elapsed, std::chrono::seconds(3));
    EXPECT_TRUE(pixels.empty());
    EXPECT_FALSE(drawer.processId());
    EXPECT_FALSE(running(first));

    ASSERT_EQ(drawer.draw(jobOf(pages, std::chrono::seconds(10)), pixels).outcome, PDFDrawingOutcome::Drawn);
    ASSERT_TRUE(drawer.processId());
    first = *drawer.processId();
    EXPECT_EQ(pixels[40 * 61 + 30], 0xFF000000u);

    // Another document for the same drawer: in another process.
    const DocumentFile other(asText(qktest::makeImagePdf(120, 612)));
    ASSERT_EQ(drawer.draw(jobOf(other, std::chrono::seconds(10)), pixels).outcome, PDFDrawingOutcome::Drawn);
    ASSERT_TRUE(drawer.processId());
    EXPECT_NE(*drawer.processId(), first);
    EXPECT_FALSE(running(first));
    first = *drawer.processId();
  }
  // Its document closed, the process ends: the next document has another.
  EXPECT_FALSE(running(first));
  PDFPageDrawer next;
  ASSERT_EQ(next.draw(jobOf(pages, std::chrono::seconds(10)), pixels).outcome, PDFDrawingOutcome::Drawn);
  ASSERT_TRUE(next.processId());
  EXPECT_NE(*next.processId(), first);
}

namespace fs = std::filesystem;

// A running process's parent; 0 for one gone (or a zombie).
int parentOf(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  if (close == std::string::npos) return 0;
  char state = 0;
  int parent = 0;
  std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent);
  return state == 'Z' ? 0 : parent;
}

// The processes under this one whose program is the drawing process's.
std::set<int> drawingProcessesOfOurs() {
  std::set<int> found;
  const auto program = PDFPageDrawer::program();
  if (!program) return found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream cmdline(entry.path() / "cmdline");
    std::string first;
    std::getline(cmdline, first, '\0');
    if (fs::path(first).filename() != fs::path(*program).filename()) continue;
    const int pid = std::stoi(name);
    for (int at = parentOf(pid); at > 1; at = parentOf(at)) {
      if (at != ::getpid()) continue;
      found.insert(pid);
      break;
    }
  }
  return found;
}

bool gone(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// The drawing process reads content from anyone: it runs with no network
// and sees none of the user's files, in namespaces of its own.
TEST(PDFPageDrawerTest, TheDrawingProcessRunsInASandbox) {
  const DocumentFile pages(asText(qktest::makeImagePdf(100, 612)));
  std::vector<uint32_t> pixels;
  PDFPageDrawer drawer;
  ASSERT_EQ(drawer.draw(jobOf(pages, std::chrono::seconds(10)), pixels).outcome, PDFDrawingOutcome::Drawn);
  ASSERT_TRUE(drawer.processId());
  const std::string process = "/proc/" + std::to_string(*drawer.processId());
  for (const char* space : {"net", "pid", "mnt", "ipc", "uts"}) {
    SCOPED_TRACE(space);
    std::error_code error;
    const auto theirs = fs::read_symlink(process + "/ns/" + space, error);
    ASSERT_FALSE(error) << error.message();
    EXPECT_NE(theirs, fs::read_symlink(std::string("/proc/self/ns/") + space));
  }
  // Its network has no device but the loopback, and that one is down.
  std::ifstream devices(process + "/net/dev");
  std::string line, names;
  for (int row = 0; std::getline(devices, line); ++row)
    if (row >= 2) names += line.substr(0, line.find(':')) + ";";
  EXPECT_EQ(names.find_first_not_of(" lo;"), std::string::npos) << names;
  // Of our files it sees none: not this test's folder, not the home.
  for (const std::string& ours : {::testing::TempDir(), std::string(std::getenv("HOME") ? std::getenv("HOME") : "/root"),
                                  fs::current_path().string()}) {
    SCOPED_TRACE(ours);
    std::error_code error;
    EXPECT_FALSE(fs::exists(process + "/root" + ours, error) && !fs::is_empty(process + "/root" + ours, error));
  }
  EXPECT_TRUE(fs::exists(process + "/root/usr/lib"));
  // A seccomp filter holds it (2: a filter).
  std::ifstream status(process + "/status");
  std::string seccomp;
  while (std::getline(status, line))
    if (line.rfind("Seccomp:", 0) == 0) seccomp = line.substr(line.find_first_not_of(" \t", 8));
  EXPECT_EQ(seccomp, "2");
  // What it may write is a small /tmp: its memory outside the process's
  // own limit. bubblewrap's root and /dev are memory too, read-only.
  std::ifstream mounts(process + "/mountinfo");
  size_t writable = 0;
  while (std::getline(mounts, line)) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point, options, field;
    fields >> id >> parent >> device >> root >> point >> options;
    while (fields >> field && field != "-") {
    }
    std::string type, source, superOptions;
    fields >> type >> source >> superOptions;
    if (options.rfind("rw", 0) != 0 || type != "tmpfs") continue;
    SCOPED_TRACE(line);
    ++writable;
    EXPECT_EQ(point, "/tmp");
    const auto size = superOptions.find("size=");
    ASSERT_NE(size, std::string::npos);
    EXPECT_LE(std::stoull(superOptions.substr(size + 5)), 1024u);  // KiB
  }
  EXPECT_EQ(writable, 1u);
}

// Each process holds one document all its life, and the end of a session
// ends every process, the one drawing too: none that held a document of
// one user draws for the next, nor is handed its passwords.
TEST(PDFPageDrawerTest, NoProcessOutlivesItsSessionOrHoldsASecondDocument) {
  const DocumentFile first(asText(qktest::makeImagePdf(100, 612)));
  const DocumentFile hostile(qktest::makeStrokesPdf(1'000'000));
  const DocumentFile locked(qktest::makePdfFixture({.userPassword = std::string("secret")}));
  std::vector<uint32_t> pixels;
  PDFPageDrawer before;
  ASSERT_EQ(before.readFacts(jobOf(first, std::chrono::seconds(10)), 10).outcome, PDFDocumentFacts::Outcome::Opened);
  ASSERT_TRUE(before.processId());
  std::set<int> earlier = {*before.processId()};
  PDFPageDrawer drawing;
  std::atomic<bool> drawn = false;
  PDFDrawingOutcome outcome = PDFDrawingOutcome::Drawn;
  std::thread drawer([&] {
    outcome = drawing.draw(jobOf(hostile, std::chrono::seconds(60)), pixels).outcome;
    drawn = true;
  });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!drawing.processId() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(drawing.processId());
  earlier.insert(*drawing.processId());
  for (const int spare : PDFPageDrawer::spareProcessIds()) earlier.insert(spare);

  PDFPageDrawer::endSessionProcesses();
  // Killed at once; the drawing's own thread reaps its process when it sees
  // it gone, so a loaded machine may show it dying or a zombie a moment.
  for (const int pid : earlier) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!gone(pid) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(gone(pid)) << pid;
  }
  drawer.join();
  EXPECT_NE(outcome, PDFDrawingOutcome::Drawn);
  // What the session's documents ask afterwards is refused.
  EXPECT_EQ(before.draw(jobOf(first, std::chrono::seconds(10)), pixels).outcome, PDFDrawingOutcome::NotStarted);
  EXPECT_FALSE(before.processId());

  // The next user's document, and its password, go to a process that
  // started after the end.
  PDFPageDrawer after;
  auto job = jobOf(locked, std::chrono::seconds(10));
  job.password = "secret";
  ASSERT_EQ(after.readFacts(job, 10).outcome, PDFDocumentFacts::Outcome::Opened);
  ASSERT_TRUE(after.processId());
  EXPECT_FALSE(earlier.count(*after.processId()));
}

// The next document finds a process started ahead: its first page does not
// wait for a start.
TEST(PDFPageDrawerTest, TheNextDocumentFindsAProcessStartedAhead) {
  const DocumentFile first(asText(qktest::makeImagePdf(100, 612)));
  const DocumentFile second(asText(qktest::makeImagePdf(101, 612)));
  PDFPageDrawer::prepareProcess();
  PDFPageDrawer one;
  auto job = jobOf(first, std::chrono::seconds(10));
  job.limits.memoryBytes = PDFDrawingLimits{}.memoryBytes;
  ASSERT_EQ(one.readFacts(job, 10).outcome, PDFDocumentFacts::Outcome::Opened);
  std::vector<int> ready;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((ready = PDFPageDrawer::spareProcessIds()).empty() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_EQ(ready.size(), 1u);
  PDFPageDrawer two;
  job.documentFd = second.fd();
  ASSERT_EQ(two.readFacts(job, 10).outcome, PDFDocumentFacts::Outcome::Opened);
  EXPECT_EQ(two.processId(), ready.front());
  EXPECT_NE(one.processId(), two.processId());
}

// A viewer's document that took the process started ahead draws its first
// page before the next process starts: that start would take from the
// drawing. The next process is there once the page is drawn.
TEST(PDFPageDrawerTest, TheNextProcessStartsOnceTheFirstPageIsDrawn) {
  const DocumentFile viewed(asText(qktest::makeImagePdf(100, 612)));
  PDFPageDrawer::prepareProcess();
  const auto spareWithin = [](std::chrono::milliseconds time) {
    const auto until = std::chrono::steady_clock::now() + time;
    while (PDFPageDrawer::spareProcessIds().empty() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return !PDFPageDrawer::spareProcessIds().empty();
  };
  ASSERT_TRUE(spareWithin(std::chrono::seconds(20)));
  PDFPageDrawer viewer;
  auto job = jobOf(viewed, std::chrono::seconds(10));
  job.limits.memoryBytes = PDFDrawingLimits{}.memoryBytes;
  job.firstPageImagePixels = job.limits.imagePixels;
  ASSERT_EQ(viewer.readFacts(job, 10, 1).outcome, PDFDocumentFacts::Outcome::Opened);
  // A start takes tens of milliseconds, a few hundred in this build.
  EXPECT_FALSE(spareWithin(std::chrono::seconds(1)));
  // Its images counted first, as a viewer asks, then drawn.
  auto count = job;
  count.width = count.height = 0;
  std::shared_ptr<const PDFPicture> picture;
  ASSERT_EQ(viewer.draw(count, picture).outcome, PDFDrawingOutcome::Drawn);
  EXPECT_FALSE(spareWithin(std::chrono::milliseconds(200)));
  ASSERT_EQ(viewer.draw(job, picture).outcome, PDFDrawingOutcome::Drawn);
  EXPECT_TRUE(spareWithin(std::chrono::seconds(20)));

  // A first page its count refuses is never drawn: the next process starts
  // at the refusal.
  const DocumentFile refused(asText(qktest::makeImagePdf(20000, 612)));
  PDFPageDrawer other;
  auto hostile = jobOf(refused, std::chrono::seconds(10));
  hostile.limits.memoryBytes = PDFDrawingLimits{}.memoryBytes;
  hostile.firstPageImagePixels = hostile.limits.imagePixels;
  ASSERT_EQ(other.readFacts(hostile, 10, 1).outcome, PDFDocumentFacts::Outcome::Opened);
  hostile.width = hostile.height = 0;
  ASSERT_EQ(other.draw(hostile, picture).outcome, PDFDrawingOutcome::ImagesTooLarge);
  EXPECT_TRUE(spareWithin(std::chrono::seconds(20)));
}

// Four pages that draw to their bound hold four processes; the document
// opened meanwhile (the one a person looks at) opens and draws its first
// page while they still draw.
TEST(PDFPageDrawerTest, TheDocumentInFrontDoesNotWaitBehindHostilePages) {
  const DocumentFile hostile(qktest::makeStrokesPdf(1'000'000));
  const DocumentFile harmless(asText(qktest::makeImagePdf(100, 612)));
  std::vector<std::unique_ptr<PDFPageDrawer>> drawers;
  std::vector<std::thread> threads;
  std::atomic<int> ended = 0;
  for (size_t at = 0; at < PDFPageDrawer::maxProcesses(); ++at) {
    drawers.push_back(std::make_unique<PDFPageDrawer>());
    threads.emplace_back([&, drawer = drawers.back().get()] {
      std::vector<uint32_t> pixels;
      (void)drawer->draw(jobOf(hostile, std::chrono::seconds(30)), pixels);
      ++ended;
    });
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  const auto allDraw = [&] {
    for (const auto& drawer : drawers)
      if (!drawer->processId()) return false;
    return true;
  };
  while (!allDraw() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(allDraw());
  PDFPageDrawer front;
  auto job = jobOf(harmless, std::chrono::seconds(10));
  job.limits.memoryBytes = PDFDrawingLimits{}.memoryBytes;
  const auto opened = front.readFacts(job, 10).outcome;
  std::vector<uint32_t> pixels;
  const auto drawn = front.draw(job, pixels).outcome;
  EXPECT_EQ(ended.load(), 0);
  EXPECT_EQ(opened, PDFDocumentFacts::Outcome::Opened);
  EXPECT_EQ(drawn, PDFDrawingOutcome::Drawn);
  PDFPageDrawer::endSessionProcesses();
  for (auto& thread : threads) thread.join();
}

// Once a page is drawn, its process counts the next page's images while it
// waits for the next request. A drawing of another page stops that count
// rather than wait for it, and a count stopped halfway is not taken for the
// page's: asked later, the page is counted whole.
TEST(PDFPageDrawerTest, TheNextPagesCountGivesWayAndIsNotKeptHalfDone) {
  // Page 2: strokes, then an image of 400 M pixels; pages 1 and 3 a square.
  const DocumentFile document(qktest::makeSlowImagePagePdf(800'000, 20'000));
  auto counted = jobOf(document, std::chrono::seconds(60));
  counted.pageIndex = 1;
  counted.width = counted.height = 0;
  std::vector<uint32_t> none;
  // How long the count of page 2 takes in a process of its own.
  PDFPageDrawer alone;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(alone.draw(counted, none).outcome, PDFDrawingOutcome::ImagesTooLarge);
  const auto counting = std::chrono::steady_clock::now() - start;
  // The jump to page 3 is bounded at half of that: it ends out of time if
  // it waits for the count of page 2 that the drawing of page 1 started.
  const auto bound = std::chrono::duration_cast<std::chrono::milliseconds>(counting / 2);
  ASSERT_GE(bound, std::chrono::milliseconds(300)) << "the count of page 2 is too quick to tell";
  PDFPageDrawer drawer;
  std::vector<uint32_t> pixels;
  ASSERT_EQ(drawer.draw(jobOf(document, std::chrono::seconds(60)), pixels).outcome, PDFDrawingOutcome::Drawn);
  auto jump = jobOf(document, bound);
  jump.pageIndex = 2;
  EXPECT_EQ(drawer.draw(jump, pixels).outcome, PDFDrawingOutcome::Drawn);
  EXPECT_EQ(drawer.draw(counted, none).outcome, PDFDrawingOutcome::ImagesTooLarge);
  PDFPageDrawer::endSessionProcesses();
}

// Twenty open documents share a few drawing processes.
TEST(PDFPageDrawerTest, ManyDocumentsShareABoundedNumberOfProcesses) {
  std::vector<std::unique_ptr<DocumentFile>> files;
  std::vector<std::unique_ptr<PDFPageDrawer>> drawers;
  std::vector<uint32_t> pixels;
  size_t most = 0;
  for (int round = 0; round < 2; ++round) {
    for (int document = 0; document < 20; ++document) {
      if (round == 0) {
        files.push_back(std::make_unique<DocumentFile>(asText(qktest::makeImagePdf(100 + document, 612))));
        drawers.push_back(std::make_unique<PDFPageDrawer>());
      }
      ASSERT_EQ(drawers[document]->draw(jobOf(*files[document], std::chrono::seconds(10)), pixels).outcome,
                PDFDrawingOutcome::Drawn);
      ASSERT_EQ(pixels[40 * 61 + 30], 0xFF000000u);
      most = std::max(most, drawingProcessesOfOurs().size());
    }
  }
  // Four hold documents, as the README says, and one is kept ready.
  EXPECT_EQ(PDFPageDrawer::maxProcesses(), 4u);
  EXPECT_LE(PDFPageDrawer::runningProcesses(), 4u);
  EXPECT_LE(most, 5u);
  EXPECT_GE(most, 1u);
}

// A process that draws at the app's end ends with it, even when the app is
// killed: the child below draws a page that takes minutes and says which
// process draws it.
TEST(PDFPageDrawerTest, DISABLED_ChildDrawsAPageThatTakesMinutes) {
  const char* out = std::getenv("QK_PDF_CHILD_OUT");
  ASSERT_TRUE(out);
  const DocumentFile strokes(qktest::makeStrokesPdf(1'000'000));
  PDFPageDrawer drawer;
  std::thread teller([&] {
    while (!drawer.processId()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::ofstream(out) << *drawer.processId() << "\n";
  });
  std::vector<uint32_t> pixels;
  (void)drawer.draw(jobOf(strokes, std::chrono::minutes(5)), pixels);
  teller.join();
}

TEST(PDFPageDrawerTest, TheDrawingProcessEndsWithAKilledApp) {
  const std::string out = ::testing::TempDir() + "/pdf-child-pid";
  fs::remove(out);
  std::string self = fs::read_symlink("/proc/self/exe").string();
  std::vector<std::string> argv = {self, "--gtest_also_run_disabled_tests",
                                   "--gtest_filter=PDFPageDrawerTest.DISABLED_ChildDrawsAPageThatTakesMinutes"};
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  // Not one of this run's shards: the one test named.
  std::vector<std::string> environment = {"QK_PDF_CHILD_OUT=" + out};
  for (char** variable = environ; *variable; ++variable)
    if (std::strncmp(*variable, "GTEST_", 6) != 0) environment.push_back(*variable);
  std::vector<char*> envp;
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t child = 0;
  ASSERT_EQ(::posix_spawn(&child, self.c_str(), nullptr, nullptr, args.data(), envp.data()), 0);
  int drawing = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < until) {
    std::ifstream in(out);
    if (in >> drawing) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GT(drawing, 0);
  // Mid-drawing.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_FALSE(gone(drawing));
  // Stopped, it cannot end itself as the app's end of its socket goes:
  // only the sandbox's tie to the app ends it.
  ASSERT_EQ(::kill(drawing, SIGSTOP), 0);
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  const auto killed = std::chrono::steady_clock::now();
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  while (!gone(drawing) && std::chrono::steady_clock::now() - killed < std::chrono::seconds(20))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto took = std::chrono::steady_clock::now() - killed;
  std::cout << "the drawing process was gone " << std::chrono::duration<double, std::milli>(took).count()
            << " ms after the app's kill\n";
  EXPECT_LT(took, std::chrono::seconds(1));
  if (!gone(drawing)) ::kill(drawing, SIGKILL);
}

// The drawing process started by hand, outside the sandbox and the pool,
// and asked to draw a page of a million strokes under a CPU bound of its own.
struct DirectDrawing {
  pid_t pid = 0;
  int socket = -1;
};

void startDrawingDirectly(const DocumentFile& document, uint32_t cpuSeconds, DirectDrawing& started) {
  const auto program = PDFPageDrawer::program();
  ASSERT_TRUE(program);
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pair[1], pdfprotocol::kSocketFd);
  std::vector<std::string> argv = {*program, std::to_string(uint64_t(768) << 20)};
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  ASSERT_EQ(::posix_spawn(&started.pid, program->c_str(), &actions, nullptr, args.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pair[1]);
  started.socket = pair[0];
  pdfprotocol::Request open;
  open.kind = pdfprotocol::kOpen;
  ASSERT_TRUE(pdfprotocol::sendWithDescriptor(started.socket, open, document.fd()));
  pdfprotocol::Request draw;
  draw.kind = pdfprotocol::kDraw;
  draw.width = 612;
  draw.height = 792;
  draw.cpuSeconds = cpuSeconds;
  const auto picture = PDFPictureFile::make(size_t(612) * 792);
  ASSERT_TRUE(picture);
  ASSERT_TRUE(pdfprotocol::sendWithDescriptor(started.socket, draw, picture->fd()));
}

// The drawing process ends itself the moment the app's end of its socket
// goes, mid-drawing: a sandbox started as the app was killed (before
// bubblewrap tied itself to it) ends so. Driven here directly, with a
// drawing of minutes and a CPU bound past them.
TEST(PDFPageDrawerTest, TheDrawingProcessEndsItselfWhenTheAppsEndGoes) {
  const DocumentFile strokes(qktest::makeStrokesPdf(1'000'000));
  DirectDrawing started;
  ASSERT_NO_FATAL_FAILURE(startDrawingDirectly(strokes, 600, started));
  const pid_t pid = started.pid;
  // Mid-drawing.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::close(started.socket);
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  bool ended = false;
  while (!(ended = ::waitpid(pid, &status, WNOHANG) == pid) &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  EXPECT_TRUE(ended);
}

// The child below opens document after document (each in a process of its
// own, one started ahead), on four threads, until it is killed, or until a word on its
// standard input ends it as a program ends, from wherever it is. Its
// sandboxes run bubblewrap by the name it is given.
TEST(PDFPageDrawerTest, DISABLED_ChildOpensDocumentsUntilEnded) {
  const char* sandbox = std::getenv("QK_PDF_CHILD_SANDBOX");
  ASSERT_TRUE(sandbox);
  setSandboxProgram(std::string(sandbox));
  std::thread([] {
    char word = 0;
    if (::read(STDIN_FILENO, &word, 1) == 1) std::exit(0);
  }).detach();
  // Documents on several threads at once: more starts under way at any
  // moment.
  const auto openAfterAnother = [] {
    const DocumentFile pages(asText(qktest::makeImagePdf(100, 612)));
    for (;;) {
      PDFPageDrawer::prepareProcess();
      PDFPageDrawer drawer;
      auto job = jobOf(pages, std::chrono::seconds(10));
      job.limits.memoryBytes = PDFDrawingLimits{}.memoryBytes;
      (void)drawer.readFacts(job, 10);
      std::vector<uint32_t> pixels;
      (void)drawer.draw(job, pixels);
    }
  };
  for (int thread = 1; thread < 4; ++thread) std::thread(openAfterAnother).detach();
  openAfterAnother();
}

// The first word of a process's command line; empty for one gone.
std::string programOf(int pid) {
  std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
  std::string first;
  std::getline(cmdline, first, '\0');
  return first;
}

// The processes of the sandboxes whose bubblewrap ran as `bwrap` (a name
// no other run has): bubblewrap's own, and the drawing processes under
// them.
std::set<int> sandboxProcessesOf(const std::string& bwrap) {
  std::set<int> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const int pid = std::stoi(name);
    if (programOf(pid) == bwrap || programOf(parentOf(pid)) == bwrap) found.insert(pid);
  }
  return found;
}

// The processes a process started (from any of its threads) that still run.
std::set<int> childrenOf(int pid) {
  std::set<int> children;
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream list(task.path() / "children");
    for (int child = 0; list >> child;) children.insert(child);
  }
  return children;
}

// Ended at any moment (starting, opening, drawing, starting one ahead), by
// a kill or as a program ends, an app leaves no sandbox behind: not one
// that bubblewrap left waiting as the app went while it made its
// namespaces. Half the ends come within a few milliseconds of a start,
// where that window is.
TEST(PDFPageDrawerTest, NoSandboxOutlivesAnAppEndedAtAnyMoment) {
  const auto bwrap = sandboxProgram();
  ASSERT_TRUE(bwrap);
  std::mt19937 random(std::random_device{}());
  const fs::path folder =
      fs::path(::testing::TempDir()) /
      ("sandbox-run-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
  fs::create_directories(folder);
  const std::string marked = (folder / "bwrap").string();
  fs::create_symlink(fs::canonical(*bwrap), marked);
  // What the ended app leaves comes to this process, to be reaped.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  std::string self = fs::read_symlink("/proc/self/exe").string();
  std::vector<std::string> argv = {
      self, "--gtest_also_run_disabled_tests",
      "--gtest_filter=PDFPageDrawerTest.DISABLED_ChildOpensDocumentsUntilEnded"};
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<std::string> environment = {"QK_PDF_CHILD_SANDBOX=" + marked};
  for (char** variable = environ; *variable; ++variable)
    if (std::strncmp(*variable, "GTEST_", 6) != 0) environment.push_back(*variable);
  std::vector<char*> envp;
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::uniform_int_distribution<int> moment(0, 800);
  std::uniform_int_distribution<int> startsIn(1, 4);
  std::uniform_int_distribution<int> intoAStart(0, 4000);  // microseconds
  size_t left = 0;
  for (int start = 0; start < 50; ++start) {
    const bool killed = start % 2 == 0;
    const bool atAStart = start % 4 >= 2;
    SCOPED_TRACE(std::string(killed ? "killed" : "ended") +
                 (atAStart ? " as a sandbox starts" : ""));
    int word[2];
    ASSERT_EQ(::pipe2(word, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, word[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned =
        ::posix_spawn(&child, self.c_str(), &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(word[0]);
    ASSERT_EQ(spawned, 0);
    if (atAStart) {
      // The n-th process the app starts, a moment after it appears.
      std::set<int> seen;
      const int nth = startsIn(random);
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (seen.size() < static_cast<size_t>(nth) && std::chrono::steady_clock::now() < until) {
        const auto now = childrenOf(child);
        seen.insert(now.begin(), now.end());
      }
      std::this_thread::sleep_for(std::chrono::microseconds(intoAStart(random)));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
    }
    if (killed) {
      ASSERT_EQ(::kill(child, SIGKILL), 0);
    } else {
      ASSERT_EQ(::write(word[1], "x", 1), 1);
    }
    // A program that hangs at its end is killed after a while.
    const auto asked = std::chrono::steady_clock::now();
    while (::waitpid(child, nullptr, WNOHANG) != child) {
      if (std::chrono::steady_clock::now() - asked > std::chrono::seconds(20))
        ::kill(child, SIGKILL);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::close(word[1]);
    const auto ended = std::chrono::steady_clock::now();
    std::set<int> remaining;
    do {
      while (::waitpid(-1, nullptr, WNOHANG) > 0) {
      }
      remaining = sandboxProcessesOf(marked);
      if (!remaining.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (!remaining.empty() &&
             std::chrono::steady_clock::now() - ended < std::chrono::seconds(3));
    for (const int pid : remaining) ADD_FAILURE() << "left: " << pid << " " << programOf(pid);
    left += remaining.size();
    for (const int pid : remaining) ::kill(pid, SIGKILL);
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  EXPECT_EQ(left, 0u);
  fs::remove_all(folder);
}

// The sandbox ends with the process that started it (its guard) too, even
// while that process's app lives on and the drawing cannot end itself
// (stopped): bubblewrap is tied to it.
TEST(PDFPageDrawerTest, TheSandboxEndsWithTheProcessThatStartedIt) {
  const DocumentFile strokes(qktest::makeStrokesPdf(1'000'000));
  PDFPageDrawer drawer;
  std::vector<uint32_t> pixels;
  PDFDrawingOutcome outcome = PDFDrawingOutcome::Drawn;
  std::thread drawing(
      [&] { outcome = drawer.draw(jobOf(strokes, std::chrono::seconds(60)), pixels).outcome; });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!drawer.processId() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(drawer.processId());
  const int worker = *drawer.processId();
  int starter = worker;
  while (starter > 1 && parentOf(starter) != ::getpid()) starter = parentOf(starter);
  ASSERT_GT(starter, 1);
  ASSERT_NE(starter, worker);
  ASSERT_EQ(::kill(worker, SIGSTOP), 0);
  ASSERT_EQ(::kill(starter, SIGKILL), 0);
  const auto killed = std::chrono::steady_clock::now();
  while (!gone(worker) && std::chrono::steady_clock::now() - killed < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(gone(worker));
  if (!gone(worker)) ::kill(worker, SIGKILL);
  drawing.join();
  EXPECT_NE(outcome, PDFDrawingOutcome::Drawn);
}

// Each bound of a drawing ends a drawing that only it would end.
TEST(PDFPageDrawerTest, EachBoundEndsADrawingOfItsOwn) {
  // Memory: a page whose image decodes to 187 MiB, given 128 (and no
  // count of its images first), drawn past its edge (so by the cairo
  // output, which decodes an image whole): its drawing stays within them,
  // and what could not be decoded is not drawn. With room, it is.
  {
    const DocumentFile image(asText(qktest::makeImagePdf(7000, 612)));
    for (const uint64_t room : {uint64_t(128) << 20, uint64_t(768) << 20}) {
      SCOPED_TRACE(room >> 20);
      PDFPageDrawer drawer;
      auto job = jobOf(image, std::chrono::seconds(30));
      job.width = 612;
      job.height = 792;
      job.matrix = {1, 0, 0, 1, 0, 0};
      job.limits.memoryBytes = room;
      job.limits.imagePixels = 0;
      std::vector<uint32_t> pixels;
      const auto report = drawer.draw(job, pixels);
      EXPECT_LE(report.peakBytes, room);
      const bool black = report.outcome == PDFDrawingOutcome::Drawn && pixels[400 * 612 + 300] == 0xFF000000u;
      EXPECT_EQ(black, room > (uint64_t(256) << 20));
    }
  }
  // The clock: a process that does not run (stopped) spends no CPU time;
  // only the deadline ends its drawing. Should it not, it is let go again
  // after a while, and draws.
  {
    const DocumentFile pages(asText(qktest::makeImagePdf(100, 612)));
    PDFPageDrawer drawer;
    std::vector<uint32_t> pixels;
    ASSERT_EQ(drawer.draw(jobOf(pages, std::chrono::seconds(10)), pixels).outcome, PDFDrawingOutcome::Drawn);
    const int pid = *drawer.processId();
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    std::thread release([pid] {
      std::this_thread::sleep_for(std::chrono::seconds(6));
      ::kill(pid, SIGCONT);
    });
    const auto report = drawer.draw(jobOf(pages, std::chrono::seconds(1)), pixels);
    EXPECT_EQ(report.outcome, PDFDrawingOutcome::OutOfTime);
    EXPECT_LT(report.elapsed, std::chrono::seconds(3));
    release.join();
  }
}

// The CPU bound holds in the drawing process itself, where no deadline of
// the app's would end the drawing (an app stopped, or gone): the process
// is driven here directly, with a request of one CPU second.
TEST(PDFPageDrawerTest, TheDrawingProcessEndsItselfAtItsCPUTime) {
  const DocumentFile strokes(qktest::makeStrokesPdf(1'000'000));
  DirectDrawing started;
  ASSERT_NO_FATAL_FAILURE(startDrawingDirectly(strokes, 1, started));
  const pid_t pid = started.pid;
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  bool ended = false;
  while (!(ended = ::waitpid(pid, &status, WNOHANG) == pid) &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(8))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  ::close(started.socket);
  EXPECT_TRUE(ended);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU);
}

// Only the installed drawing process is run by an installed app; the
// build's, only by the build's own programs.
TEST(PDFPageDrawerTest, AnInstalledAppRunsOnlyTheDrawingProcessBesideIt) {
  const fs::path root = fs::path(::testing::TempDir()) / "pdf-program";
  fs::remove_all(root);
  const fs::path installed = root / "usr" / "lib" / "vantorhalvex" / "vantorhalvex-pdf-page";
  const fs::path built = root / "build" / "platform" / "graphics" / "pdfworker" / "vantorhalvex-pdf-page";
  for (const auto& program : {installed, built}) {
    fs::create_directories(program.parent_path());
    std::ofstream(program) << "#!/bin/sh\n";
    fs::permissions(program, fs::perms::owner_all);
  }
  const std::string build = (root / "build").string();
  struct Case {
    const char* name;
    std::string self;
    std::optional<std::string> answer;
  };
  const std::vector<Case> cases = {
      {"installed, its own beside it", (root / "usr" / "bin" / "vantorhalvex").string(), installed.string()},
      {"a program of the build", (root / "build" / "app" / "vantorhalvex").string(), built.string()},
      {"installed elsewhere, none beside it", (root / "opt" / "bin" / "vantorhalvex").string(), std::nullopt},
      {"a folder named like the build's", (root / "build-other" / "app" / "vantorhalvex").string(), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PDFPageDrawer::programFor(c.self, build, built.string()), c.answer);
  }
  EXPECT_EQ(PDFPageDrawer::programFor((root / "opt" / "bin" / "vantorhalvex").string(), std::nullopt, built.string()),
            std::nullopt);
  fs::remove(built);
  EXPECT_EQ(PDFPageDrawer::programFor((root / "build" / "app" / "vantorhalvex").string(), build, built.string()),
            std::nullopt);
  fs::remove_all(root);
}

// A picture far larger than it is shown is scaled as it is decoded, row by
// row, as pdftoppm draws it: the page of a 7000 x 7000 image (187 MiB
// decoded whole) draws in a process given 96 MiB, at the page's size and
// at a tile of it.
TEST(PDFPageDrawerTest, APictureLargerThanItIsShownDrawsInLittleMemory) {
  const DocumentFile image(asText(qktest::makeImagePdf(7000, 612)));
  struct Case {
    const char* name;
    int width, height;
    std::array<double, 6> matrix;
  };
  const std::vector<Case> cases = {
      {"the page at 750 x 750", 750, 750, {750.0 / 612, 0, 0, 750.0 / 612, 0, 0}},
      {"a tile of it", 256, 256, {750.0 / 612, 0, 0, 750.0 / 612, -256, -256}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PDFPageDrawer drawer;
    auto job = jobOf(image, std::chrono::seconds(30));
    job.width = c.width;
    job.height = c.height;
    job.matrix = c.matrix;
    job.limits.memoryBytes = uint64_t(96) << 20;
    std::vector<uint32_t> pixels;
    const auto report = drawer.draw(job, pixels);
    ASSERT_EQ(report.outcome, PDFDrawingOutcome::Drawn);
    EXPECT_LE(report.peakBytes, job.limits.memoryBytes);
    EXPECT_EQ(pixels[size_t(c.height / 2) * size_t(c.width) + size_t(c.width / 2)], 0xFF000000u);
  }
}

}  // namespace
}  // namespace platform
