#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/PDFPageDrawing.h"
#include "platform/graphics/PDFPicture.h"

namespace platform {

class CGPDFPage;
class NSURL;

// Posted on the main queue, with the document as its object, when more of
// its pages' facts were read (its page count may have dropped to the pages
// its tree holds).
inline constexpr const char* CGPDFDocumentPagesReadNotification = "CGPDFDocumentPagesReadNotification";

// An opened PDF document (on poppler). Pages are numbered from 1.
//
// An encrypted document that the empty password does not open is made all
// the same, locked: it has no pages until unlockWithPassword() succeeds.
// A document is untrusted content from anyone: this process never parses
// it. The drawing process (PDFPageDrawer) opens it and reads its pages'
// boxes, sizes and labels, under the same PDFDrawingLimits as a drawing and
// for at most maxPages() pages; one past them does not open. Opening reads
// every page's facts, or (FactsReading::FirstPageFirst, for a viewer) only
// the first page's and the count the document declares, the others a few
// at a time, ahead of the pages asked for (the first after the first
// page's first drawing). Opening
// blocks the caller up to those limits: open off the main queue. Pages are
// drawn, and their images counted, by the same process, one request at a
// time per document.
class CGPDFDocument : public Object {
  QK_OBJECT(CGPDFDocument)

  struct Passkey {};

 public:
  CGPDFDocument(Passkey, int bytesFd, bool encrypted, const PDFDrawingLimits& limits);
  ~CGPDFDocument() override;

  // The most pages a document opens with.
  static constexpr uint32_t maxPages() { return 100'000; }

  // What opening a document came to, and what reading it took.
  struct Opening {
    std::shared_ptr<CGPDFDocument> document;  // none unless Opened or Locked
    PDFDocumentFacts::Outcome outcome = PDFDocumentFacts::Outcome::NotStarted;
    PDFDrawingReport report;
  };
  // How much of the page tree opening (or unlocking) reads.
  enum class FactsReading {
    // Every page's facts: a tree past the bounds does not open, and the
    // count is of the pages the tree holds.
    EveryPage,
    // The first page's, so that it shows at once: numberOfPages() is the
    // count the document declares until the tree turns out to hold fewer
    // pages, then the pages it holds; a reading of the other pages past
    // the bounds leaves them in kStandInSize, never drawn.
    FirstPageFirst,
  };
  // Opens the bytes (copied) under `limits`, which its drawings keep.
  static Opening openWithData(const std::vector<uint8_t>& data, const PDFDrawingLimits& limits = {},
                              FactsReading reading = FactsReading::EveryPage);

  // None when the bytes are not a PDF that opens, or a damaged one, or one
  // past the bounds of time, memory or pages. The bytes are copied.
  static std::shared_ptr<CGPDFDocument> createWithData(const std::vector<uint8_t>& data);
  // Only local files are read: a URL of another scheme (http, https ...)
  // gives none, as does a file that does not open.
  static std::shared_ptr<CGPDFDocument> createWithURL(const NSURL* url);
  // The same, with what the opening came to.
  static Opening openWithURL(const NSURL* url, FactsReading reading = FactsReading::EveryPage);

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

  // What a page (from 1) is read as when the document opens. A page whose
  // box has no area or a side that is not finite or past kLargestPageSide
  // is kept in kStandInSize, never drawn (isPageWithinBounds() is false,
  // its report Failed).
  struct PageFacts {
    CGRect box;
    CGSize rotatedSize;
    std::string label;
  };

  // 0 while locked; for FirstPageFirst, the count the document declares
  // until its tree turns out to hold fewer pages.
  size_t numberOfPages() const;
  // None outside 1 ... numberOfPages(). Pages are made on each call and
  // never wait: a page whose facts are not read yet has them read off the
  // caller (CGPDFDocumentPagesReadNotification says when).
  std::shared_ptr<CGPDFPage> page(size_t pageNumber);
  // The pages, from the first on, whose facts are read: all of them but
  // for FirstPageFirst.
  size_t pagesWithFacts() const;
  // A page's facts; a page in kStandInSize, with no label, until read.
  PageFacts factsOfPage(size_t pageNumber) const;
  bool hasFactsOfPage(size_t pageNumber) const;
  // Reads the facts up to the page unless read; blocks up to the drawing
  // limits: off the main queue.
  void waitForFactsOfPage(size_t pageNumber) const;

  // What each drawing of a page may take; imagePixels 0 stands for
  // CGPDFPage::maxImagePixels().
  PDFDrawingLimits drawingLimits() const;
  void setDrawingLimits(const PDFDrawingLimits& limits);
  static constexpr CGSize kStandInSize{612, 792};
  // Ten times the largest page the format itself describes (200 inches).
  static constexpr double kLargestPageSide = 144'000;

  // Draws the page into width x height pixels through `matrix` (see
  // PDFPageDrawer::Job), its images counted first unless known within
  // bounds; a page found past its bounds is not tried again. The last few
  // pictures are kept: views draw the same page at the same size at every
  // frame, and each tile of a page drawn whole takes the same picture,
  // shared (not copied) where it is asked for so. Any thread.
  PDFDrawingReport drawPage(size_t pageNumber, int width, int height, const std::array<double, 6>& matrix,
                            std::shared_ptr<const PDFPicture>& picture) const;
  PDFDrawingReport drawPage(size_t pageNumber, int width, int height, const std::array<double, 6>& matrix,
                            std::vector<uint32_t>& pixels) const;
  // Whether the page draws within its bounds: false once a drawing ran past
  // one; else its images are counted (in the drawing process) on first ask.
  bool isPageWithinBounds(size_t pageNumber) const;
  // The last drawing's (or count's) report of the page.
  PDFDrawingReport lastReport(size_t pageNumber) const;

 private:
  // Opens the sealed memory file `fd` (kept by the document, closed when
  // it does not open) that holds `bytes`.
  static Opening openMemoryFile(int fd, std::string_view bytes, const PDFDrawingLimits& limits, FactsReading reading);
  // Reads the facts with the password, as `reading_` says.
  PDFDocumentFacts readFacts(const std::string& password);
  void keepFactsLocked(PDFDocumentFacts&& facts, const std::string& password);
  // The facts of the pages up to `pages` (from 1), and of a few after
  // them, unless read already (false then); blocks up to the drawing
  // limits. A tree that ends before the count it declares leaves the
  // document with the pages it holds. `givingWay` (a reading ahead): after
  // the drawings, counts and readings waiting meanwhile (lockInFront()).
  bool readFactsUpTo(size_t pages, bool givingWay = false) const;
  // Under lock_: the facts up to `pages` are read, or none can be.
  bool nothingToReadLocked(size_t pages) const;
  // The facts up to `pages` and the next pages', off the caller: after the
  // first page's first drawing, and as pages not read or near the end of
  // what is read are asked for.
  void readFactsAhead(size_t pages) const;
  // How far the facts are read ahead, and how many pages' one request
  // reads: a drawing asked for meanwhile waits for no more than that.
  static constexpr size_t kFactsAtOnce = 64;
  static constexpr size_t kFactsPerReading = 8;
  PDFPageDrawer::Job jobFor(size_t pageNumber) const;
  void record(size_t pageNumber, const PDFDrawingReport& report, bool counted) const;

  // The bytes, as a sealed memory file the drawing process maps.
  int bytesFd_ = -1;
  std::string password_;  // under lock_
  bool encrypted_;
  FactsReading reading_ = FactsReading::EveryPage;
  bool unlocked_ = false;                 // under lock_
  uint32_t permissions_ = 0;              // under lock_
  mutable std::vector<PageFacts> facts_;  // under lock_
  mutable size_t factsRead_ = 0;          // under lock_: facts_ from the first page on
  mutable bool readingAhead_ = false;     // under lock_
  mutable size_t factsAsked_ = 0;         // under lock_: the pages readFactsAhead() was asked for
  mutable size_t factsWanted_ = 0;        // under lock_: the pages readFactsAhead() reads up to
  mutable std::mutex lock_;
  // One reading of the remaining facts at a time.
  mutable std::mutex readingLock_;

  struct PageState {
    std::optional<bool> withinBounds;
    PDFDrawingReport last;
  };
  struct PictureKey {
    size_t pageNumber;
    int width;
    int height;
    std::array<double, 6> matrix;
    friend bool operator==(const PictureKey&, const PictureKey&) = default;
  };
  struct Picture {
    PictureKey key;
    std::shared_ptr<const PDFPicture> pixels;
  };
  // The kept picture of `key`, made the last used; under stateLock_.
  std::shared_ptr<const PDFPicture> keptPictureLocked(const PictureKey& key) const;
  mutable std::mutex stateLock_;
  mutable std::vector<PageState> states_;  // under stateLock_
  mutable std::vector<Picture> pictures_;  // under stateLock_, the last drawn first
  // The pictures being drawn, under stateLock_: a thread asking for one
  // of them waits for it (the tiles of a page drawn whole ask at once),
  // not behind the requests that take the process next.
  mutable std::vector<PictureKey> drawing_;
  mutable std::condition_variable pictureDrawn_;
  PDFDrawingLimits limits_;                // under stateLock_
  // One drawing or count at a time per document, in a process kept for
  // the document.
  mutable std::mutex drawingLock_;
  mutable PDFPageDrawer drawer_;  // under drawingLock_
  // `lock` (drawingLock_ or readingLock_) for a drawing, a count or a
  // page's own facts: a reading ahead of facts takes neither while one of
  // these waits (awaitNoneInFront()).
  std::unique_lock<std::mutex> lockInFront(std::mutex& lock) const;
  void awaitNoneInFront() const;
  mutable std::mutex waitingLock_;
  mutable std::condition_variable noneInFront_;
  mutable int waitingInFront_ = 0;  // under waitingLock_
};

}  // namespace platform
