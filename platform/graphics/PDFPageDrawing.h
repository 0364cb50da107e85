#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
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

class PDFDrawingHelper;

// Draws the pages of one document, page after page, in one drawing process
// kept for it (starting one takes longer than drawing most pages). A
// process that passes a limit is killed, and the next drawing starts
// another. When the drawer goes, its process forgets the document and is
// kept spare, for the next document (a few at most). Not thread-safe: one
// drawing at a time; a drawing blocks until its process answered or was
// killed (at most the time bound, and the moment a kill takes).
class PDFPageDrawer {
 public:
  struct Job {
    // The document's bytes: a descriptor of this process, left open. A
    // drawer draws one document: another descriptor or password opens it
    // anew.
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
  };

  PDFPageDrawer();
  ~PDFPageDrawer();
  PDFPageDrawer(const PDFPageDrawer&) = delete;
  PDFPageDrawer& operator=(const PDFPageDrawer&) = delete;

  // On Drawn, `pixels` holds width x height ARGB32 values (premultiplied),
  // row by row.
  [[nodiscard]] PDFDrawingReport draw(const Job& job, std::vector<uint32_t>& pixels);

  // The id of the process drawing for this drawer, if one is running.
  std::optional<int> processId() const;

  // Ends the spare processes, and every one a drawer gives back from now
  // on: at the app's end, before its statics go.
  static void endSpareProcesses();

  // The drawing process's program: installed beside the app
  // (../lib/vantorhalvex/), else where the build made it.
  static std::optional<std::string> program();

 private:
  std::unique_ptr<PDFDrawingHelper> helper_;
};

}  // namespace platform
