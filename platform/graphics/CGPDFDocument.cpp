#include "platform/graphics/CGPDFDocument.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <fstream>
#include <string_view>

// Only for the values of the permission flags.
#include <poppler.h>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/CGPDFPage.h"

namespace platform {

namespace {

// The trailer (or cross-reference stream) of an encrypted file names its
// encryption dictionary; the drawing process shows no flag for it once a
// file opened.
bool namesEncryption(const std::string_view text) {
  for (size_t at = text.find("/Encrypt"); at != std::string_view::npos; at = text.find("/Encrypt", at + 1)) {
    const size_t next = at + 8;
    if (next < text.size() && (text[next] == ' ' || text[next] == '\r' || text[next] == '\n' ||
                               text[next] == '\t' || text[next] == '<' || (text[next] >= '0' && text[next] <= '9')))
      return true;
  }
  return false;
}

// The pictures a document keeps, all together.
constexpr size_t kKeptPicturePixels = size_t(12) << 20;

// A sealed memory file holding the bytes, above the standard descriptors
// and closed on exec: the drawing process gets it as its own descriptor.
int memoryFileOf(const char* data, size_t size) {
  const int made = ::memfd_create("pdf", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (made < 0) return -1;
  const int fd = ::fcntl(made, F_DUPFD_CLOEXEC, 10);
  ::close(made);
  if (fd < 0) return -1;
  for (size_t written = 0; written < size;) {
    const ssize_t put = ::write(fd, data + written, size - written);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      ::close(fd);
      return -1;
    }
    written += static_cast<size_t>(put);
  }
  ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
  return fd;
}

// Whether the drawing process read the page with a finite box of some area
// and no side past CGPDFDocument::kLargestPageSide. The process reads
// untrusted bytes: what it says is checked here.
bool hasDrawableSize(const PDFDocumentFacts::Page& page) {
  const auto side = [](double value) { return value > 0 && value <= CGPDFDocument::kLargestPageSide; };
  return std::isfinite(page.box[0]) && std::isfinite(page.box[1]) && side(page.box[2]) && side(page.box[3]) &&
         side(page.size[0]) && side(page.size[1]);
}

}  // namespace

CGPDFDocument::CGPDFDocument(Passkey, int bytesFd, bool encrypted, const PDFDrawingLimits& limits)
    : bytesFd_(bytesFd), encrypted_(encrypted), limits_(limits) {}

CGPDFDocument::~CGPDFDocument() {
  if (bytesFd_ >= 0) ::close(bytesFd_);
  std::fill(password_.begin(), password_.end(), '\0');
}

CGPDFDocument::Opening CGPDFDocument::openWithData(const std::vector<uint8_t>& data,
                                                   const PDFDrawingLimits& limits, FactsReading reading) {
  using Outcome = PDFDocumentFacts::Outcome;
  Opening opening;
  opening.outcome = Outcome::DoesNotOpen;
  if (data.empty()) return opening;
  const char* bytes = reinterpret_cast<const char*>(data.data());
  const int fd = memoryFileOf(bytes, data.size());
  if (fd < 0) {
    opening.outcome = Outcome::Failed;
    return opening;
  }
  auto document =
      std::make_shared<CGPDFDocument>(Passkey{}, fd, namesEncryption({bytes, data.size()}), limits);
  document->reading_ = reading;
  PDFDocumentFacts facts = document->readFacts("");
  opening.outcome = facts.outcome;
  opening.report = facts.report;
  if (facts.outcome == Outcome::Opened) {
    std::lock_guard hold(document->lock_);
    // A file whose permissions are not all given is encrypted, with an
    // owner password only.
    if (facts.permissions != POPPLER_PERMISSIONS_FULL) document->encrypted_ = true;
    document->keepFactsLocked(std::move(facts), "");
  } else if (facts.outcome == Outcome::Locked) {
    document->encrypted_ = true;
  } else {
    return opening;
  }
  opening.document = std::move(document);
  return opening;
}

PDFDocumentFacts CGPDFDocument::readFacts(const std::string& password) {
  PDFPageDrawer::Job job;
  job.documentFd = bytesFd_;
  job.password = password;
  job.limits = drawingLimits();
  // The page tree is read where the pages are drawn: the process keeps the
  // document open for the first drawing.
  std::lock_guard drawing(drawingLock_);
  return drawer_.readFacts(job, maxPages(), reading_ == FactsReading::FirstPageFirst ? 1 : 0);
}

namespace {

// What a page is shown as, from what the drawing process read of it; its
// state says when it is never drawn.
CGPDFDocument::PageFacts shownFacts(PDFDocumentFacts::Page& page, bool& drawable) {
  drawable = hasDrawableSize(page);
  if (drawable)
    return {.box = {page.box[0], page.box[1], page.box[2], page.box[3]},
            .rotatedSize = {page.size[0], page.size[1]},
            .label = std::move(page.label)};
  // A box of no area or of an endless side (a number past a double's range
  // reads as infinity) has nothing to draw, and a view fitting it would get
  // frames of no size or NaN; one of astronomic sides would be cut into
  // more tiles than there is time for: the page stands in the size poppler
  // gives a page without a box, as one that could not be shown.
  return {.box = {0, 0, CGPDFDocument::kStandInSize.width, CGPDFDocument::kStandInSize.height},
          .rotatedSize = CGPDFDocument::kStandInSize,
          .label = std::move(page.label)};
}

}  // namespace

void CGPDFDocument::keepFactsLocked(PDFDocumentFacts&& facts, const std::string& password) {
  // The first page first: the others as the document declares them, read
  // later; none when its tree does not hold even the first.
  const size_t count =
      reading_ == FactsReading::FirstPageFirst && !facts.pages.empty() ? facts.declaredPages : facts.pages.size();
  facts_.assign(count, {});
  std::vector<PageState> states(count);
  for (size_t at = 0; at < facts.pages.size() && at < count; ++at) {
    bool drawable = true;
    facts_[at] = shownFacts(facts.pages[at], drawable);
    if (drawable) continue;
    states[at].withinBounds = false;
    states[at].last.outcome = PDFDrawingOutcome::Failed;
  }
  factsRead_ = std::min(count, facts.pages.size());
  permissions_ = facts.permissions;
  password_ = password;
  unlocked_ = true;
  std::lock_guard state(stateLock_);
  states_ = std::move(states);
}

void CGPDFDocument::readFactsUpTo(size_t pages) const {
  std::lock_guard reading(readingLock_);
  PDFPageDrawer::Job job;
  size_t count = 0;
  {
    std::lock_guard hold(lock_);
    if (!unlocked_ || factsRead_ >= std::min(pages, facts_.size())) return;
    job.pageIndex = factsRead_;
    job.password = password_;
    count = facts_.size();
  }
  // A few pages past the one asked for: the next turns find theirs read.
  const size_t asked = std::min(count, std::max(pages, job.pageIndex + kFactsAtOnce)) - job.pageIndex;
  job.documentFd = bytesFd_;
  job.limits = drawingLimits();
  PDFDocumentFacts facts;
  {
    std::lock_guard drawing(drawingLock_);
    facts = drawer_.readFacts(job, maxPages(), static_cast<uint32_t>(asked));
  }
  if (facts.outcome != PDFDocumentFacts::Outcome::Opened) facts.pages.clear();
  // Fewer than asked: the tree holds no more (or the reading passed the
  // bounds), and every page from there on stands in, never drawn.
  const size_t end = facts.pages.size() < asked ? count : job.pageIndex + asked;
  std::vector<size_t> undrawable;
  {
    std::lock_guard hold(lock_);
    for (size_t at = job.pageIndex; at < end; ++at) {
      const size_t read = at - job.pageIndex;
      PDFDocumentFacts::Page none;
      bool drawable = false;
      facts_[at] = shownFacts(read < facts.pages.size() ? facts.pages[read] : none, drawable);
      if (!drawable) undrawable.push_back(at);
    }
    factsRead_ = end;
  }
  std::lock_guard state(stateLock_);
  for (const size_t at : undrawable) {
    if (at >= states_.size()) continue;
    states_[at].withinBounds = false;
    states_[at].last.outcome = PDFDrawingOutcome::Failed;
  }
}

void CGPDFDocument::readFactsAhead() const {
  {
    std::lock_guard hold(lock_);
    if (readingAhead_ || factsRead_ >= facts_.size()) return;
    readingAhead_ = true;
  }
  DispatchQueue::global().async([weak = std::weak_ptr<const CGPDFDocument>(sharedAs<CGPDFDocument>())] {
    const auto document = weak.lock();
    if (!document) return;
    size_t next = 0;
    {
      std::lock_guard hold(document->lock_);
      next = document->factsRead_ + 1;
    }
    document->readFactsUpTo(next);
    std::lock_guard hold(document->lock_);
    document->readingAhead_ = false;
  });
}

size_t CGPDFDocument::pagesWithFacts() const {
  std::lock_guard hold(lock_);
  return factsRead_;
}

std::shared_ptr<CGPDFDocument> CGPDFDocument::createWithData(const std::vector<uint8_t>& data) {
  return openWithData(data).document;
}

std::shared_ptr<CGPDFDocument> CGPDFDocument::createWithURL(const NSURL* url) {
  return openWithURL(url).document;
}

CGPDFDocument::Opening CGPDFDocument::openWithURL(const NSURL* url, FactsReading reading) {
  Opening unread;
  unread.outcome = PDFDocumentFacts::Outcome::DoesNotOpen;
  // Nothing is fetched from the network: a remote document would block the
  // caller and let a page pull content from anywhere.
  if (!url || !url->isFileURL()) return unread;
  const auto path = url->path();
  if (!path) return unread;
  // A folder opens as a stream whose first read throws.
  std::error_code error;
  if (!std::filesystem::is_regular_file(*path, error)) return unread;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return unread;
  std::vector<uint8_t> data;
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) data.insert(data.end(), chunk, chunk + in.gcount());
  if (data.empty() || in.bad()) return unread;
  return openWithData(data, {}, reading);
}

bool CGPDFDocument::isUnlocked() const {
  std::lock_guard hold(lock_);
  return unlocked_;
}

bool CGPDFDocument::unlockWithPassword(const std::string& password) {
  {
    std::lock_guard hold(lock_);
    if (unlocked_) return true;
  }
  // poppler reads the password up to its first zero byte.
  if (password.find('\0') != std::string::npos) return false;
  PDFDocumentFacts facts = readFacts(password);
  if (facts.outcome != PDFDocumentFacts::Outcome::Opened) return false;
  std::lock_guard hold(lock_);
  if (!unlocked_) keepFactsLocked(std::move(facts), password);
  return true;
}

bool CGPDFDocument::allowsPrinting() const {
  std::lock_guard hold(lock_);
  return unlocked_ && (permissions_ & POPPLER_PERMISSIONS_OK_TO_PRINT);
}

bool CGPDFDocument::allowsCopying() const {
  std::lock_guard hold(lock_);
  return unlocked_ && (permissions_ & POPPLER_PERMISSIONS_OK_TO_COPY);
}

size_t CGPDFDocument::numberOfPages() const {
  std::lock_guard hold(lock_);
  return facts_.size();
}

std::shared_ptr<CGPDFPage> CGPDFDocument::page(size_t pageNumber) {
  PageFacts facts;
  bool readAheadWanted = false;
  readFactsUpTo(pageNumber);
  {
    std::lock_guard hold(lock_);
    // Near the end of what is read: the next pages' facts, off the caller.
    if (pageNumber + kFactsAtOnce / 2 > factsRead_ && factsRead_ < facts_.size() && pageNumber <= facts_.size())
      readAheadWanted = true;
  }
  if (readAheadWanted) readFactsAhead();
  {
    std::lock_guard hold(lock_);
    if (pageNumber < 1 || pageNumber > facts_.size()) return nullptr;
    facts = facts_[pageNumber - 1];
  }
  return std::make_shared<CGPDFPage>(CGPDFPage::Passkey{}, sharedAs<CGPDFDocument>(), std::move(facts),
                                     pageNumber);
}

PDFDrawingLimits CGPDFDocument::drawingLimits() const {
  std::lock_guard state(stateLock_);
  return limits_;
}

void CGPDFDocument::setDrawingLimits(const PDFDrawingLimits& limits) {
  std::lock_guard state(stateLock_);
  limits_ = limits;
}

PDFPageDrawer::Job CGPDFDocument::jobFor(size_t pageNumber) const {
  PDFPageDrawer::Job job;
  job.documentFd = bytesFd_;
  {
    std::lock_guard hold(lock_);
    job.password = password_;
  }
  job.pageIndex = pageNumber - 1;
  job.limits = drawingLimits();
  if (job.limits.imagePixels == 0) job.limits.imagePixels = CGPDFPage::maxImagePixels();
  return job;
}

void CGPDFDocument::record(size_t pageNumber, const PDFDrawingReport& report, bool counted) const {
  std::lock_guard state(stateLock_);
  if (pageNumber < 1 || pageNumber > states_.size()) return;
  PageState& page = states_[pageNumber - 1];
  page.last = report;
  switch (report.outcome) {
    case PDFDrawingOutcome::Drawn:
      if (counted) page.withinBounds = true;
      break;
    case PDFDrawingOutcome::NotStarted:
      break;  // says nothing of the page
    default:
      page.withinBounds = false;
  }
}

PDFDrawingReport CGPDFDocument::drawPage(size_t pageNumber, int width, int height,
                                         const std::array<double, 6>& matrix,
                                         std::vector<uint32_t>& pixels) const {
  std::shared_ptr<const PDFPixels> picture;
  const PDFDrawingReport report = drawPage(pageNumber, width, height, matrix, picture);
  if (picture) {
    pixels.assign(picture->begin(), picture->end());
  } else {
    pixels.clear();
  }
  return report;
}

PDFDrawingReport CGPDFDocument::drawPage(size_t pageNumber, int width, int height,
                                         const std::array<double, 6>& matrix,
                                         std::shared_ptr<const PDFPixels>& picture) const {
  picture.reset();
  const auto kept = [&] {
    std::lock_guard state(stateLock_);
    for (auto it = pictures_.begin(); it != pictures_.end(); ++it) {
      if (it->pageNumber != pageNumber || it->width != width || it->height != height || it->matrix != matrix)
        continue;
      picture = it->pixels;
      std::rotate(pictures_.begin(), it, it + 1);
      return true;
    }
    return false;
  };
  if (kept()) return {.outcome = PDFDrawingOutcome::Drawn};
  std::lock_guard drawing(drawingLock_);
  // Drawn meanwhile by another thread.
  if (kept()) return {.outcome = PDFDrawingOutcome::Drawn};
  std::optional<bool> within;
  {
    std::lock_guard state(stateLock_);
    if (pageNumber < 1 || pageNumber > states_.size()) return {};
    within = states_[pageNumber - 1].withinBounds;
  }
  if (within == false) return lastReport(pageNumber);
  PDFPageDrawer::Job job = jobFor(pageNumber);
  job.width = width;
  job.height = height;
  job.matrix = matrix;
  // Counted already: not again.
  if (within == true) job.limits.imagePixels = 0;
  auto pixels = std::make_shared<PDFPixels>();
  const PDFDrawingReport report = drawer_.draw(job, *pixels);
  record(pageNumber, report, true);
  if (pageNumber == 1) readFactsAhead();
  if (report.outcome != PDFDrawingOutcome::Drawn) return report;
  picture = pixels;
  if (pixels->size() <= kKeptPicturePixels / 3) {
    std::lock_guard state(stateLock_);
    pictures_.insert(pictures_.begin(), Picture{pageNumber, width, height, matrix, std::move(pixels)});
    size_t total = 0;
    for (auto it = pictures_.begin(); it != pictures_.end(); ++it) {
      total += it->pixels->size();
      if (total > kKeptPicturePixels) {
        pictures_.erase(it, pictures_.end());
        break;
      }
    }
  }
  return report;
}

bool CGPDFDocument::isPageWithinBounds(size_t pageNumber) const {
  {
    std::lock_guard state(stateLock_);
    if (pageNumber < 1 || pageNumber > states_.size()) return false;
    if (auto within = states_[pageNumber - 1].withinBounds) return *within;
  }
  // Beside a drawing, not after it: the first picture of a page does not
  // wait for its count.
  std::lock_guard counting(countingLock_);
  {
    std::lock_guard state(stateLock_);
    if (auto within = states_[pageNumber - 1].withinBounds) return *within;
  }
  std::vector<uint32_t> none;
  const PDFDrawingReport report = counter_.draw(jobFor(pageNumber), none);
  record(pageNumber, report, true);
  std::lock_guard state(stateLock_);
  return states_[pageNumber - 1].withinBounds.value_or(false);
}

PDFDrawingReport CGPDFDocument::lastReport(size_t pageNumber) const {
  std::lock_guard state(stateLock_);
  if (pageNumber < 1 || pageNumber > states_.size()) return {};
  return states_[pageNumber - 1].last;
}

}  // namespace platform
