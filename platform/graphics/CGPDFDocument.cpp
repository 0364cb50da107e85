#include "platform/graphics/CGPDFDocument.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <filesystem>
#include <fstream>
#include <string_view>

#include <gio/gio.h>
#include <poppler.h>

#include "platform/foundation/NSURL.h"
#include "platform/graphics/CGPDFPage.h"

namespace platform {

namespace {

// The trailer (or cross-reference stream) of an encrypted file names its
// encryption dictionary; poppler shows no flag for it once a file opened.
bool namesEncryption(GBytes* bytes) {
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  const std::string_view text(data, size);
  for (size_t at = text.find("/Encrypt"); at != std::string_view::npos; at = text.find("/Encrypt", at + 1)) {
    const size_t next = at + 8;
    if (next < text.size() && (text[next] == ' ' || text[next] == '\r' || text[next] == '\n' ||
                               text[next] == '\t' || text[next] == '<' || (text[next] >= '0' && text[next] <= '9')))
      return true;
  }
  return false;
}

// poppler's settings live while any of its documents does and go with the
// last one, whatever thread that is on, while another thread may be
// opening the next: one document made once and never freed keeps them.
void keepPopplerSettings() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::string pdf = "%PDF-1.4\n";
    const size_t catalog = pdf.size();
    pdf += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    const size_t pages = pdf.size();
    pdf += "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
    const size_t xref = pdf.size();
    char table[128];
    std::snprintf(table, sizeof table, "xref\n0 3\n0000000000 65535 f \n%010zu 00000 n \n%010zu 00000 n \n", catalog,
                  pages);
    pdf += table;
    pdf += "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    GBytes* bytes = g_bytes_new(pdf.data(), pdf.size());
    static PopplerDocument* kept = poppler_document_new_from_bytes(bytes, nullptr, nullptr);
    (void)kept;
    g_bytes_unref(bytes);
  });
}

PopplerDocument* open(GBytes* bytes, const char* password, bool* locked) {
  keepPopplerSettings();
  GError* error = nullptr;
  // From a stream: opening from bytes with a password that fails crashes
  // this poppler (it tries again on a stream it has already freed).
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  PopplerDocument* document = poppler_document_new_from_stream(
      stream, static_cast<goffset>(g_bytes_get_size(bytes)), password, nullptr, &error);
  g_object_unref(stream);
  if (locked) *locked = !document && error && error->domain == POPPLER_ERROR && error->code == POPPLER_ERROR_ENCRYPTED;
  g_clear_error(&error);
  return document;
}

std::shared_ptr<CGPDFDocument> make(GBytes* bytes) {
  bool locked = false;
  PopplerDocument* document = open(bytes, "", &locked);
  if (!document && !locked) {
    g_bytes_unref(bytes);
    return nullptr;
  }
  const bool encrypted = locked || namesEncryption(bytes) ||
                         poppler_document_get_permissions(document) != POPPLER_PERMISSIONS_FULL;
  return std::make_shared<CGPDFDocument>(CGPDFDocument::Passkey{}, bytes, document, encrypted);
}

// The pictures a document keeps, all together.
constexpr size_t kKeptPicturePixels = size_t(12) << 20;

// A sealed memory file holding the bytes, above the standard descriptors
// and closed on exec: the drawing process gets it as its own descriptor.
int memoryFileOf(GBytes* bytes) {
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  const int made = ::memfd_create("pdf", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (made < 0) return -1;
  const int fd = ::fcntl(made, F_DUPFD_CLOEXEC, 10);
  ::close(made);
  if (fd < 0) return -1;
  for (gsize written = 0; written < size;) {
    const ssize_t put = ::write(fd, data + written, size - written);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      ::close(fd);
      return -1;
    }
    written += static_cast<gsize>(put);
  }
  ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
  return fd;
}

}  // namespace

CGPDFDocument::CGPDFDocument(Passkey, GBytes* bytes, PopplerDocument* document, bool encrypted)
    : bytes_(bytes), document_(document), bytesFd_(memoryFileOf(bytes)), encrypted_(encrypted) {
  std::lock_guard hold(lock_);
  readFactsLocked();
}

CGPDFDocument::~CGPDFDocument() {
  if (document_) g_object_unref(document_);
  g_bytes_unref(bytes_);
  if (bytesFd_ >= 0) ::close(bytesFd_);
  std::fill(password_.begin(), password_.end(), '\0');
}

void CGPDFDocument::readFactsLocked() {
  facts_.clear();
  if (!document_) return;
  const int count = poppler_document_get_n_pages(document_);
  for (int index = 0; index < count; ++index) {
    PageFacts facts;
    if (PopplerPage* page = poppler_document_get_page(document_, index)) {
      // poppler clips the crop box to the media box already.
      PopplerRectangle box{};
      poppler_page_get_crop_box(page, &box);
      facts.box = {box.x1, box.y1, box.x2 - box.x1, box.y2 - box.y1};
      double width = 0, height = 0;
      poppler_page_get_size(page, &width, &height);
      facts.rotatedSize = {width, height};
      gchar* label = poppler_page_get_label(page);
      facts.label = label ? label : "";
      g_free(label);
      g_object_unref(page);
    }
    facts_.push_back(std::move(facts));
  }
  std::lock_guard state(stateLock_);
  states_.assign(facts_.size(), PageState{});
}

std::shared_ptr<CGPDFDocument> CGPDFDocument::createWithData(const std::vector<uint8_t>& data) {
  if (data.empty()) return nullptr;
  return make(g_bytes_new(data.data(), data.size()));
}

std::shared_ptr<CGPDFDocument> CGPDFDocument::createWithURL(const NSURL* url) {
  // Nothing is fetched from the network: a remote document would block the
  // caller and let a page pull content from anywhere.
  if (!url || !url->isFileURL()) return nullptr;
  const auto path = url->path();
  if (!path) return nullptr;
  // A folder opens as a stream whose first read throws.
  std::error_code error;
  if (!std::filesystem::is_regular_file(*path, error)) return nullptr;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<char> data;
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) data.insert(data.end(), chunk, chunk + in.gcount());
  if (data.empty() || in.bad()) return nullptr;
  return make(g_bytes_new(data.data(), data.size()));
}

bool CGPDFDocument::isUnlocked() const {
  std::lock_guard hold(lock_);
  return document_ != nullptr;
}

bool CGPDFDocument::unlockWithPassword(const std::string& password) {
  std::lock_guard hold(lock_);
  if (document_) return true;
  // poppler reads the password up to its first zero byte.
  if (password.find('\0') != std::string::npos) return false;
  document_ = open(bytes_, password.c_str(), nullptr);
  if (!document_) return false;
  password_ = password;
  readFactsLocked();
  return true;
}

bool CGPDFDocument::allowsPrinting() const {
  std::lock_guard hold(lock_);
  return document_ && (poppler_document_get_permissions(document_) & POPPLER_PERMISSIONS_OK_TO_PRINT);
}

bool CGPDFDocument::allowsCopying() const {
  std::lock_guard hold(lock_);
  return document_ && (poppler_document_get_permissions(document_) & POPPLER_PERMISSIONS_OK_TO_COPY);
}

size_t CGPDFDocument::numberOfPages() const {
  std::lock_guard hold(lock_);
  return facts_.size();
}

std::shared_ptr<CGPDFPage> CGPDFDocument::page(size_t pageNumber) {
  PageFacts facts;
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
  pixels.clear();
  const auto kept = [&] {
    std::lock_guard state(stateLock_);
    for (auto it = pictures_.begin(); it != pictures_.end(); ++it) {
      if (it->pageNumber != pageNumber || it->width != width || it->height != height || it->matrix != matrix)
        continue;
      pixels = it->pixels;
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
  const PDFDrawingReport report = drawer_.draw(job, pixels);
  record(pageNumber, report, true);
  if (report.outcome == PDFDrawingOutcome::Drawn && pixels.size() <= kKeptPicturePixels / 3) {
    std::lock_guard state(stateLock_);
    pictures_.insert(pictures_.begin(), Picture{pageNumber, width, height, matrix, pixels});
    size_t total = 0;
    for (auto it = pictures_.begin(); it != pictures_.end(); ++it) {
      total += it->pixels.size();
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
