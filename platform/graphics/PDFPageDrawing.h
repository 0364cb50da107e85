#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// What one drawing of a PDF page may take. A page is untrusted content and
// poppler cannot stop a drawing once it began: it runs in a process of its
// own (vantorhalvex-pdf-page), which is killed at these bounds.
struct PDFDrawingLimits {
  // From the request to its last pixel, wall clock; its CPU time is
  // bounded alike.
  std::chrono::milliseconds time{10'000};
  // The drawing process's address space.
  uint64_t memoryBytes = uint64_t(1) << 30;
  // What the page's images may decode, all together; JPEGs count at the
  // size their stream says. 0 counts nothing.
  uint64_t imagePixels = 0;
};

enum class PDFDrawingOutcome {
  Drawn,           // the pixels are there (or, counting only, the page is within bounds)
  ImagesTooLarge,  // the images would decode more than imagePixels
  OutOfTime,       // killed at the time bound
  Failed,          // ended without a picture: out of memory, or a damaged page
  NotStarted,      // the drawing process could not be started
};

struct PDFDrawingReport {
  PDFDrawingOutcome outcome = PDFDrawingOutcome::NotStarted;
  std::chrono::milliseconds elapsed{0};
  // The drawing process's largest resident size, as last read while it ran
  // (every few milliseconds).
  uint64_t peakBytes = 0;
};

// What a document is read as when it opens: its pages' boxes, sizes and
// labels, read by the drawing process under the same limits as a drawing.
struct PDFDocumentFacts {
  enum class Outcome {
    Opened,
    Locked,        // the password given does not open it
    DoesNotOpen,   // not a PDF, or damaged past reading
    TooManyPages,  // more than maxPages
    OutOfTime,     // its page tree took longer than the time bound
    Failed,        // ended without an answer: out of memory
    NotStarted,    // the drawing process could not be started
    NoSandbox,     // the system does not let bubblewrap make the sandbox
  };
  struct Page {
    double box[4] = {0, 0, 0, 0};  // x, y, width, height
    double size[2] = {0, 0};       // turned
    std::string label;
  };
  Outcome outcome = Outcome::NotStarted;
  uint32_t permissions = 0;  // poppler's flags
  // The pages the document says it has (its tree may hold fewer).
  uint32_t declaredPages = 0;
  // From the job's page on, up to the first the tree does not hold.
  std::vector<Page> pages;
  PDFDrawingReport report;
};

class PDFPicture;
class PDFDrawingHelper;

// Draws the pages of one document, page after page, in a drawing process
// of its own, which never holds another document: a flaw that a hostile
// file opened reaches no other document, nor any password. The pool of
// all documents keeps a process started ahead for the next document
// (starting one takes longer than drawing most pages), and at most
// maxProcesses() hold documents behind the one opened last: past them, a
// drawer of those documents ends the longest unused of their processes
// (its drawer opens its document again in a new one) or waits while they
// all draw; the document opened last, the one a person looks at, never
// waits for them. A process that passes a limit is killed, and the next
// drawing starts another. Each runs in a sandbox (bubblewrap: no network,
// of the file system only the system's libraries and fonts, read-only, a
// small /tmp its only writable folder, namespaces of its own, a seccomp
// filter), ends with the app even when the app is killed, and with the
// user's session, and is found only beside the installed app (or in the
// build folder, for programs run from there). Not thread-safe: one drawing
// at a time; a drawing blocks until its process answered or was killed
// (at most the time bound, and the moment a kill takes).
class PDFPageDrawer {
 public:
  struct Job {
    // The document's bytes: a descriptor of this process, left open. A
    // drawer draws one document: another file is opened in a new process,
    // another password anew in the same one.
    int documentFd = -1;
    std::string password;
    size_t pageIndex = 0;  // from 0
    // The pixels asked for; 0 x 0 only counts the images.
    int width = 0;
    int height = 0;
    // From the turned page's y-down space (PDF units) to those pixels:
    // xx, yx, xy, yy, x0, y0 as cairo has them.
    std::array<double, 6> matrix{1, 0, 0, 1, 0, 0};
    PDFDrawingLimits limits;
    // Where the job opens the document: its first page's images are
    // counted up to this beside the opening, under the job's limits, for
    // the drawing of that page that comes next (0: not).
    uint64_t firstPageImagePixels = 0;
  };

  PDFPageDrawer();
  ~PDFPageDrawer();
  PDFPageDrawer(const PDFPageDrawer&) = delete;
  PDFPageDrawer& operator=(const PDFPageDrawer&) = delete;

  // On Drawn with a size, `picture` holds the page; a count gives none.
  [[nodiscard]] PDFDrawingReport draw(const Job& job, std::shared_ptr<const PDFPicture>& picture);
  // The same, its pixels copied.
  [[nodiscard]] PDFDrawingReport draw(const Job& job, std::vector<uint32_t>& pixels);
  // Opens the job's document and reads the facts of its pages from the
  // job's page on, at most `pages` of them (0: all; the size of the job is
  // not used): a document of more than maxPages pages is refused before
  // its page tree is read. A reading from the first page puts the
  // document in front.
  [[nodiscard]] PDFDocumentFacts readFacts(const Job& job, uint32_t maxPages, uint32_t pages = 0);

  // The id of the process drawing for this drawer, if one is running and
  // still holds its document.
  std::optional<int> processId() const;

  // Drawing processes that may hold documents at once behind the one in
  // front, for all documents together.
  static size_t maxProcesses();
  // How many hold (or start for) a document now.
  static size_t runningProcesses();
  // Starts the process kept ready for the next document, so that its
  // first page does not wait for the start. Returns at once.
  static void prepareProcess();
  // The ids of the processes kept ready, with nothing open.
  static std::vector<int> spareProcessIds();
  // Ends every process, drawing or not, and refuses what the drawers of
  // the documents opened so far ask from now on: at a user's end (one is
  // then started ahead for the next user) ...
  static void endSessionProcesses();
  // ... and at the app's end, before its statics go, for good.
  static void endProcesses();

  // The drawing process's program: installed beside the app
  // (../lib/vantorhalvex/); a program that runs from the build folder
  // uses the build's.
  static std::optional<std::string> program();
  // The choice program() makes, from where this program runs and where
  // the build put its drawing process (none outside a build).
  static std::optional<std::string> programFor(const std::string& self, const std::optional<std::string>& buildFolder,
                                               const std::optional<std::string>& built);

 private:
  friend class PDFDrawingPool;
  friend class PDFDrawingHelper;
  // Why no process was there for a request.
  enum class StartProblem { None, NoProgram, NoSandbox, Failed };
  // `firstPageDone(result)`: whether the request drew a page, or found
  // that the document, or its page, is not drawn.
  template <class Exchange, class FirstPageDone>
  auto withProcess(const Job& job, bool inFront, Exchange exchange, FirstPageDone firstPageDone,
                   StartProblem& problem);

  // The drawer's process, while it has one; under the pool's lock.
  PDFDrawingHelper* lent_ = nullptr;
  // The session its document was opened in; 0 before its first request.
  uint64_t session_ = 0;
};

}  // namespace platform
