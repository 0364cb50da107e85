#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/PDFPageDrawing.h"

typedef struct _PopplerDocument PopplerDocument;
typedef struct _GBytes GBytes;

namespace platform {

class CGPDFPage;
class NSURL;

// An opened PDF document (on poppler). Pages are numbered from 1.
//
// An encrypted document that the empty password does not open is made all
// the same, locked: it has no pages until unlockWithPassword() succeeds.
// poppler does not guard a document against use from two threads at once,
// so every call that reaches poppler holds the document's own lock, only
// for as long as it reads the file's facts: the pages' boxes, sizes and
// labels are read once, when the document opens (or unlocks). Pages are
// drawn by a process of their own under PDFDrawingLimits (PDFPageDrawer),
// one drawing and one count of a page's images at a time per document, and
// never under that lock.
class CGPDFDocument : public Object {
  QK_OBJECT(CGPDFDocument)

  struct Passkey {};

 public:
  CGPDFDocument(Passkey, GBytes* bytes, PopplerDocument* document, bool encrypted);
  ~CGPDFDocument() override;

  // None when the bytes are not a PDF that opens, or a damaged one. The
  // bytes are copied.
  static std::shared_ptr<CGPDFDocument> createWithData(const std::vector<uint8_t>& data);
  // Only local files are read: a URL of another scheme (http, https ...)
  // gives none, as does a file that does not open.
  static std::shared_ptr<CGPDFDocument> createWithURL(const NSURL* url);

  // The file carries an encryption dictionary, whether or not the empty
  // password opens it (a file with only an owner password is encrypted and
  // unlocked).
  bool isEncrypted() const { return encrypted_; }
  bool isUnlocked() const;
  // Tries the password on a locked document; true when it is (now) unlocked.
  // A password that opens it is kept in memory, for the drawing process.
  bool unlockWithPassword(const std::string& password);
  bool allowsPrinting() const;
  bool allowsCopying() const;

  // 0 while locked.
  size_t numberOfPages() const;
  // None outside 1 ... numberOfPages(). Pages are made on each call.
  std::shared_ptr<CGPDFPage> page(size_t pageNumber);

  // What each drawing of a page may take; imagePixels 0 stands for
  // CGPDFPage::maxImagePixels().
  PDFDrawingLimits drawingLimits() const;
  void setDrawingLimits(const PDFDrawingLimits& limits);

  // What a page (from 1) is read as when the document opens.
  struct PageFacts {
    CGRect box;
    CGSize rotatedSize;
    std::string label;
  };

  // Draws the page into width x height pixels through `matrix` (see
  // PDFPageDrawer::Job), its images counted first unless known within
  // bounds; a page found past its bounds is not tried again. The last few
  // pictures are kept: views draw the same page at the same size at every
  // frame. Any thread.
  PDFDrawingReport drawPage(size_t pageNumber, int width, int height, const std::array<double, 6>& matrix,
                            std::vector<uint32_t>& pixels) const;
  // Whether the page draws within its bounds: false once a drawing ran past
  // one; else its images are counted (in the drawing process) on first ask.
  bool isPageWithinBounds(size_t pageNumber) const;
  // The last drawing's (or count's) report of the page.
  PDFDrawingReport lastReport(size_t pageNumber) const;

 private:
  void readFactsLocked();
  PDFPageDrawer::Job jobFor(size_t pageNumber) const;
  void record(size_t pageNumber, const PDFDrawingReport& report, bool counted) const;

  GBytes* bytes_;
  PopplerDocument* document_;
  // The bytes again, as a sealed memory file the drawing process maps.
  int bytesFd_ = -1;
  std::string password_;
  bool encrypted_;
  std::vector<PageFacts> facts_;  // under lock_
  mutable std::mutex lock_;

  struct PageState {
    std::optional<bool> withinBounds;
    PDFDrawingReport last;
  };
  struct Picture {
    size_t pageNumber;
    int width;
    int height;
    std::array<double, 6> matrix;
    std::vector<uint32_t> pixels;
  };
  mutable std::mutex stateLock_;
  mutable std::vector<PageState> states_;  // under stateLock_
  mutable std::vector<Picture> pictures_;  // under stateLock_, the last drawn first
  PDFDrawingLimits limits_;                // under stateLock_
  // One drawing at a time per document, and one count beside it, each in
  // a process kept for the document.
  mutable std::mutex drawingLock_;
  mutable PDFPageDrawer drawer_;  // under drawingLock_
  mutable std::mutex countingLock_;
  mutable PDFPageDrawer counter_;  // under countingLock_
};

}  // namespace platform
