#include "platform/graphics/CGPDFDocument.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <thread>

// Only for the values of the permission flags.
#include <poppler.h>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/CGPDFPage.h"
#include "platform/graphics/MemoryFilePages.h"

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

// A memory file above the standard descriptors and closed on exec: the
// drawing process gets it as its own descriptor.
int unsealedMemoryFile() {
  const int made = ::memfd_create("pdf", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (made < 0) return -1;
  const int fd = ::fcntl(made, F_DUPFD_CLOEXEC, 10);
  ::close(made);
  return fd;
}

// The bytes change no more: every drawing of the document reads the same.
int sealed(int fd) {
  releasePageBatches();
  ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
  return fd;
}

// A sealed memory file holding the bytes.
int memoryFileOf(const char* data, size_t size) {
  const int fd = unsealedMemoryFile();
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
  return sealed(fd);
}

// The same, of a whole file, copied by the kernel (no copy passes through
// this process); -1 when it cannot be read or is empty.
int memoryFileOfFile(const char* path) {
  const int file = ::open(path, O_RDONLY | O_CLOEXEC);
  if (file < 0) return -1;
  struct stat status {};
  if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0) {
    ::close(file);
    return -1;
  }
  const int fd = unsealedMemoryFile();
  bool copied = fd >= 0;
  for (off_t at = 0; copied && at < status.st_size;) {
    const ssize_t put = ::sendfile(fd, file, &at, static_cast<size_t>(status.st_size - at));
    if (put < 0 && errno == EINTR) continue;
    copied = put > 0;
  }
  ::close(file);
  if (!copied) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  return sealed(fd);
}

// The memory file's bytes, mapped read-only while it is in view; none
// when they cannot be mapped.
class MemoryFileView {
 public:
  explicit MemoryFileView(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_size <= 0) return;
    void* mapped = ::mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) return;
    bytes_ = {static_cast<const char*>(mapped), static_cast<size_t>(status.st_size)};
  }
  ~MemoryFileView() {
    if (!bytes_.empty()) ::munmap(const_cast<char*>(bytes_.data()), bytes_.size());
  }
  MemoryFileView(const MemoryFileView&) = delete;
  MemoryFileView& operator=(const MemoryFileView&) = delete;
  std::string_view bytes() const { return bytes_; }

 private:
  std::string_view bytes_;
};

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
  return openMemoryFile(fd, {bytes, data.size()}, limits, reading);
}

CGPDFDocument::Opening CGPDFDocument::openMemoryFile(int fd, std::string_view bytes, const PDFDrawingLimits& limits,
                                                     FactsReading reading) {
  using Outcome = PDFDocumentFacts::Outcome;
  Opening opening;
  opening.outcome = Outcome::DoesNotOpen;
  // The bytes are looked through beside the drawing process's reading of
  // them, which takes longer: a large file's look no longer comes first.
  bool encrypted = false;
  std::thread looking([&] { encrypted = namesEncryption(bytes); });
  auto document = std::make_shared<CGPDFDocument>(Passkey{}, fd, false, limits);
  document->reading_ = reading;
  PDFDocumentFacts facts = document->readFacts("");
  looking.join();
  document->encrypted_ = encrypted;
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
  // A viewer draws the first page next.
  if (reading_ == FactsReading::FirstPageFirst)
    job.firstPageImagePixels =
        job.limits.imagePixels ? job.limits.imagePixels : CGPDFPage::maxImagePixels();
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

bool CGPDFDocument::readFactsUpTo(size_t pages, bool givingWay) const {
  // Read already: no wait for a reading of later pages under way.
  {
    std::lock_guard hold(lock_);
    if (nothingToReadLocked(pages)) return false;
  }
  // A drawing's own wait for its page's facts goes before a reading ahead.
  if (givingWay) awaitNoneInFront();
  const auto reading = givingWay ? std::unique_lock(readingLock_) : lockInFront(readingLock_);
  PDFPageDrawer::Job job;
  size_t count = 0;
  {
    std::lock_guard hold(lock_);
    if (nothingToReadLocked(pages)) return false;
    job.pageIndex = factsRead_;
    job.password = password_;
    count = facts_.size();
  }
  // A few pages past the one asked for: the next turns find theirs read.
  const size_t asked = std::min(count, std::max(pages, job.pageIndex + kFactsPerReading)) - job.pageIndex;
  job.documentFd = bytesFd_;
  job.limits = drawingLimits();
  PDFDocumentFacts facts;
  {
    if (givingWay) awaitNoneInFront();
    std::lock_guard drawing(drawingLock_);
    facts = drawer_.readFacts(job, maxPages(), static_cast<uint32_t>(asked));
  }
  const bool opened = facts.outcome == PDFDocumentFacts::Outcome::Opened;
  if (!opened) facts.pages.clear();
  // Fewer than asked: the tree holds no more, and the document has only
  // the pages read (its /Count said more); a reading past the bounds
  // leaves every page from there on standing in, never drawn.
  const bool treeEnds = opened && facts.pages.size() < asked;
  const size_t end = treeEnds ? job.pageIndex + facts.pages.size() : !opened ? count : job.pageIndex + asked;
  // Made outside the lock, which the main queue's layout takes.
  std::vector<size_t> undrawable;
  std::vector<PageFacts> shown;
  shown.reserve(end - job.pageIndex);
  for (size_t at = job.pageIndex; at < end; ++at) {
    const size_t read = at - job.pageIndex;
    PDFDocumentFacts::Page none;
    bool drawable = false;
    shown.push_back(shownFacts(read < facts.pages.size() ? facts.pages[read] : none, drawable));
    if (!drawable) undrawable.push_back(at);
  }
  {
    std::lock_guard hold(lock_);
    std::move(shown.begin(), shown.end(), facts_.begin() + static_cast<std::ptrdiff_t>(job.pageIndex));
    if (treeEnds) facts_.resize(end);
    factsRead_ = end;
  }
  {
    std::lock_guard state(stateLock_);
    if (treeEnds) {
      if (states_.size() > end) states_.resize(end);
      std::erase_if(pictures_,
                    [end](const Picture& picture) { return picture.key.pageNumber > end; });
    }
    for (const size_t at : undrawable) {
      if (at >= states_.size()) continue;
      states_[at].withinBounds = false;
      states_[at].last.outcome = PDFDrawingOutcome::Failed;
    }
  }
  DispatchQueue::main().async([weak = std::weak_ptr<const CGPDFDocument>(sharedAs<CGPDFDocument>())] {
    if (auto document = std::const_pointer_cast<CGPDFDocument>(weak.lock()))
      NSNotificationCenter::defaultCenter().postNotificationName(CGPDFDocumentPagesReadNotification, document);
  });
  return true;
}

std::unique_lock<std::mutex> CGPDFDocument::lockInFront(std::mutex& lock) const {
  {
    std::lock_guard hold(waitingLock_);
    ++waitingInFront_;
  }
  std::unique_lock taken(lock);
  {
    std::lock_guard hold(waitingLock_);
    if (--waitingInFront_ == 0) noneInFront_.notify_all();
  }
  return taken;
}

void CGPDFDocument::awaitNoneInFront() const {
  std::unique_lock hold(waitingLock_);
  noneInFront_.wait(hold, [&] { return waitingInFront_ == 0; });
}

bool CGPDFDocument::nothingToReadLocked(size_t pages) const {
  return !unlocked_ || factsRead_ >= std::min(pages, facts_.size());
}

void CGPDFDocument::readFactsAhead(size_t pages) const {
  {
    std::lock_guard hold(lock_);
    factsAsked_ = std::max(factsAsked_, pages);
    factsWanted_ = std::max(factsWanted_, pages + kFactsAtOnce - 1);
    if (readingAhead_ || factsRead_ >= facts_.size()) return;
    readingAhead_ = true;
  }
  DispatchQueue::global().async([weak = std::weak_ptr<const CGPDFDocument>(sharedAs<CGPDFDocument>())] {
    for (;;) {
      const auto document = weak.lock();
      if (!document) return;
      size_t wanted = 0;
      {
        std::lock_guard hold(document->lock_);
        // The page asked for at once, then a few pages at a time, each
        // after the drawings asked for meanwhile.
        wanted = document->factsRead_ < document->factsAsked_
                     ? document->factsAsked_
                     : std::min(document->factsWanted_, document->factsRead_ + kFactsPerReading);
      }
      const bool read = document->readFactsUpTo(wanted, true);
      std::lock_guard hold(document->lock_);
      // Read here or by a drawing's own wait: on to the pages wanted,
      // unless nothing more can be read.
      const bool gotThere = read || document->factsRead_ >= std::min(wanted, document->facts_.size());
      if (!gotThere || document->factsRead_ >= std::min(document->factsWanted_, document->facts_.size())) {
        document->readingAhead_ = false;
        return;
      }
    }
  });
}

CGPDFDocument::PageFacts CGPDFDocument::factsOfPage(size_t pageNumber) const {
  std::lock_guard hold(lock_);
  if (pageNumber >= 1 && pageNumber <= factsRead_) return facts_[pageNumber - 1];
  return {.box = {0, 0, kStandInSize.width, kStandInSize.height}, .rotatedSize = kStandInSize, .label = {}};
}

bool CGPDFDocument::hasFactsOfPage(size_t pageNumber) const {
  std::lock_guard hold(lock_);
  return pageNumber >= 1 && pageNumber <= factsRead_;
}

void CGPDFDocument::waitForFactsOfPage(size_t pageNumber) const {
  (void)readFactsUpTo(pageNumber);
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
  const int fd = memoryFileOfFile(path->c_str());
  if (fd < 0) return unread;
  const MemoryFileView view(fd);
  return openMemoryFile(fd, view.bytes(), {}, reading);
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
  bool readAheadWanted = false;
  {
    std::lock_guard hold(lock_);
    if (pageNumber < 1 || pageNumber > facts_.size()) return nullptr;
    // Not read, or near the end of what is read: the facts up to it and a
    // few after, off the caller. The first page's first drawing comes
    // before any such reading (which would hold the drawing process).
    readAheadWanted =
        pageNumber > 1 && pageNumber + kFactsAtOnce / 2 > factsRead_ && factsRead_ < facts_.size();
  }
  if (readAheadWanted) readFactsAhead(pageNumber);
  return std::make_shared<CGPDFPage>(CGPDFPage::Passkey{}, sharedAs<CGPDFDocument>(), pageNumber);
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
  std::shared_ptr<const PDFPicture> picture;
  const PDFDrawingReport report = drawPage(pageNumber, width, height, matrix, picture);
  copyPixels(picture, pixels);
  return report;
}

PDFDrawingReport CGPDFDocument::drawPage(size_t pageNumber, int width, int height,
                                         const std::array<double, 6>& matrix,
                                         std::shared_ptr<const PDFPicture>& picture) const {
  picture.reset();
  const PictureKey key{pageNumber, width, height, matrix};
  {
    std::unique_lock state(stateLock_);
    pictureDrawn_.wait(
        state, [&] { return std::find(drawing_.begin(), drawing_.end(), key) == drawing_.end(); });
    picture = keptPictureLocked(key);
    if (picture) return {.outcome = PDFDrawingOutcome::Drawn};
    drawing_.push_back(key);
  }
  // Until it is kept, or not drawn.
  struct Claim {
    const CGPDFDocument& document;
    const PictureKey& key;
    ~Claim() {
      {
        std::lock_guard state(document.stateLock_);
        std::erase(document.drawing_, key);
      }
      document.pictureDrawn_.notify_all();
    }
  } claimed{*this, key};
  const auto drawing = lockInFront(drawingLock_);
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
  std::shared_ptr<const PDFPicture> pixels;
  const PDFDrawingReport report = drawer_.draw(job, pixels);
  record(pageNumber, report, true);
  if (pageNumber == 1) readFactsAhead(1);
  if (report.outcome != PDFDrawingOutcome::Drawn || !pixels) return report;
  picture = pixels;
  if (pixels->size() <= kKeptPicturePixels / 3) {
    std::lock_guard state(stateLock_);
    pictures_.insert(pictures_.begin(), Picture{key, std::move(pixels)});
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

std::shared_ptr<const PDFPicture> CGPDFDocument::keptPictureLocked(const PictureKey& key) const {
  const auto it = std::find_if(pictures_.begin(), pictures_.end(),
                               [&](const Picture& kept) { return kept.key == key; });
  if (it == pictures_.end()) return nullptr;
  std::rotate(pictures_.begin(), it, it + 1);
  return pictures_.front().pixels;
}

bool CGPDFDocument::isPageWithinBounds(size_t pageNumber) const {
  {
    std::lock_guard state(stateLock_);
    if (pageNumber < 1 || pageNumber > states_.size()) return false;
    if (auto within = states_[pageNumber - 1].withinBounds) return *within;
  }
  // In the process that draws the document, which has it open already and
  // keeps the count for the page's drawing: a second process would read
  // the whole document again, beside the drawing, for the same answer.
  const auto drawing = lockInFront(drawingLock_);
  {
    std::lock_guard state(stateLock_);
    if (pageNumber > states_.size()) return false;
    if (auto within = states_[pageNumber - 1].withinBounds) return *within;
  }
  std::vector<uint32_t> none;
  const PDFDrawingReport report = drawer_.draw(jobFor(pageNumber), none);
  record(pageNumber, report, true);
  std::lock_guard state(stateLock_);
  return pageNumber <= states_.size() && states_[pageNumber - 1].withinBounds.value_or(false);
}

PDFDrawingReport CGPDFDocument::lastReport(size_t pageNumber) const {
  std::lock_guard state(stateLock_);
  if (pageNumber < 1 || pageNumber > states_.size()) return {};
  return states_[pageNumber - 1].last;
}

}  // namespace platform
