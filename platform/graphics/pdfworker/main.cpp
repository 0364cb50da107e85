// Draws PDF pages, or only counts what drawing one would decode, in a
// process of its own: a page is untrusted content whose drawing poppler
// cannot stop (one shading operator can tessellate for seconds and take
// gigabytes), so the app runs it here, under the limits it is given, and
// kills it at its deadline. The process stays for page after page, of one
// document after another, as the app sends them (PDFDrawingProtocol.h) on
// descriptor 3, and ends when the app closes its end.
//
//   vantorhalvex-pdf-page MEMORY
//
// MEMORY bytes of address space, set before any byte of a document is
// read; each drawing's CPU time is bounded by its request, and so is the
// reading of a document's page tree (kFacts): the app parses no document
// itself. The process ends the moment the app's end of the socket goes,
// mid-drawing too.

#include <poll.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <GlobalParams.h>
#include <cairo.h>
#include <gio/gio.h>
#include <poppler.h>

#include "platform/graphics/MemoryFilePages.h"
#include "platform/graphics/PDFDrawingProtocol.h"
#include "platform/graphics/pdfworker/PDFImageCensus.h"
#include "platform/graphics/pdfworker/PDFSplashDrawing.h"

namespace {

using namespace platform::pdfprotocol;

bool limit(int resource, rlim_t soft, rlim_t hard) {
  const rlimit value{soft, hard};
  return ::setrlimit(resource, &value) == 0;
}

bool readAll(void* into, size_t size) {
  auto* at = static_cast<unsigned char*>(into);
  while (size > 0) {
    const ssize_t got = ::read(kSocketFd, at, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

bool writeAll(const void* from, size_t size) {
  auto* data = static_cast<const unsigned char*>(from);
  while (size > 0) {
    const ssize_t put = ::send(kSocketFd, data, size, MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

// The request's fixed part, and the descriptor it carries, if any.
bool readRequest(Request& request, int& passed) {
  passed = -1;
  char control[CMSG_SPACE(sizeof(int))];
  iovec part{&request, sizeof request};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t got;
  do got = ::recvmsg(kSocketFd, &message, MSG_CMSG_CLOEXEC);
  while (got < 0 && errno == EINTR);
  if (got <= 0) return false;
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c))
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) std::memcpy(&passed, CMSG_DATA(c), sizeof passed);
  return readAll(reinterpret_cast<unsigned char*>(&request) + got, sizeof request - static_cast<size_t>(got));
}

uint64_t statusBytes(const char* field) {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  char line[256];
  unsigned long long kib = 0;
  const size_t length = std::strlen(field);
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, field, length) == 0 && std::sscanf(line + length, " %llu kB", &kib) == 1) break;
  std::fclose(status);
  return kib * 1024;
}

// The next drawing's largest resident size is its own.
void resetPeak() {
  if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", refs);
    std::fclose(refs);
  }
}

// The CPU time spent so far, in whole seconds rounded up.
rlim_t cpuSpent() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<rlim_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + 1);
}

// The document being drawn.
class OpenDocument {
 public:
  // None when the document does not open; `locked` says when the password
  // was what kept it shut.
  // With `firstPageImagePixels`, the core's reading is made and the first
  // page's images counted up to it on a thread of their own, beside
  // poppler-glib's reading: each reads the whole cross-reference table.
  static std::unique_ptr<OpenDocument> open(int fd,
                                            const std::string& password,
                                            uint64_t firstPageImagePixels,
                                            bool& locked) {
    locked = false;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_size <= 0) return nullptr;
    const size_t size = static_cast<size_t>(status.st_size);
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED) return nullptr;
    auto made = std::unique_ptr<OpenDocument>(new OpenDocument(data, size, password));
    if (firstPageImagePixels > 0) made->readAhead(firstPageImagePixels);
    // From a stream: opening from bytes with a password that fails crashes
    // this poppler (it tries again on a stream it has already freed).
    GInputStream* stream = g_memory_input_stream_new_from_bytes(made->bytes_);
    GError* error = nullptr;
    made->document_ =
        poppler_document_new_from_stream(stream, static_cast<goffset>(size), password.c_str(), nullptr, &error);
    g_object_unref(stream);
    locked = !made->document_ && error && error->domain == POPPLER_ERROR && error->code == POPPLER_ERROR_ENCRYPTED;
    g_clear_error(&error);
    if (!made->document_) return nullptr;
    return made;
  }

  // The facts of the pages from `first` on (at most `most`, 0: all), up
  // to the first page the tree does not hold (a /Count may say more than
  // there are); kTooManyPages past maxPages, before one page is read.
  // poppler walks the tree only as far as the last page asked for.
  int32_t facts(uint32_t maxPages, uint32_t first, uint32_t most, FactsReply& reply, std::vector<PageRecord>& pages,
                std::string& labels) {
    reply.permissions = static_cast<uint32_t>(poppler_document_get_permissions(document_));
    const int declared = poppler_document_get_n_pages(document_);
    if (declared < 0 || static_cast<uint64_t>(declared) > maxPages) return kTooManyPages;
    reply.declaredPages = static_cast<uint32_t>(declared);
    const uint64_t end = most == 0 ? declared : std::min<uint64_t>(declared, uint64_t(first) + most);
    if (first >= end) return kDrawn;
    const int count = static_cast<int>(end);
    pages.reserve(static_cast<size_t>(count) - first);
    for (int index = static_cast<int>(first); index < count; ++index) {
      PopplerPage* page = poppler_document_get_page(document_, index);
      if (!page) break;
      PageRecord record;
      // poppler clips the crop box to the media box already.
      PopplerRectangle box{};
      poppler_page_get_crop_box(page, &box);
      record.box[0] = box.x1;
      record.box[1] = box.y1;
      record.box[2] = box.x2 - box.x1;
      record.box[3] = box.y2 - box.y1;
      poppler_page_get_size(page, &record.size[0], &record.size[1]);
      gchar* label = poppler_page_get_label(page);
      if (label) {
        const size_t length = std::min<size_t>(std::strlen(label), kMaxLabelBytes);
        record.labelLength = static_cast<uint32_t>(length);
        labels.append(label, length);
      }
      g_free(label);
      g_object_unref(page);
      pages.push_back(record);
    }
    reply.pageCount = static_cast<uint32_t>(pages.size());
    return kDrawn;
  }

  // Whether the reading ahead still runs.
  bool readingAhead() const { return readingAhead_; }

  // Once a page is drawn, the next one's images are counted while the
  // process waits: a turn asks for that page next, and its drawing then
  // starts at once. Any other drawing asked for stops the count (draw()).
  void countAfter(const Request& drawn) {
    const int next = drawn.page + 1;
    if (countBound_ == 0 || drawn.width == 0 || readingAhead_ || counted_.count(next) ||
        next >= poppler_document_get_n_pages(document_))
      return;
    awaitReadingAhead();
    countAhead(next, countBound_);
  }

  ~OpenDocument() {
    abandoned_ = true;
    awaitReadingAhead();
    census_.reset();
    if (document_) g_object_unref(document_);
    g_bytes_unref(bytes_);
    ::munmap(data_, size_);
  }

  // The code of a Reply; with a size, the page is drawn into `picture`.
  int32_t draw(const Request& request, unsigned char* picture) {
    // A count of this page's images under way is what the drawing waits
    // for anyway; one of another page gives way to it.
    if (readingAhead_ && aheadPage_ != request.page) abandoned_ = true;
    awaitReadingAhead();
    abandoned_ = false;
    // A page counted already is drawn without a bound; the count ahead
    // takes the last one asked for.
    if (request.maxPixels > 0) countBound_ = request.maxPixels;
    PopplerPage* shown = poppler_document_get_page(document_, request.page);
    if (!shown) return kDoesNotOpen;
    const int32_t code = drawPage(shown, request, picture);
    g_object_unref(shown);
    return code;
  }

 private:
  OpenDocument(void* data, size_t size, std::string password)
      : data_(data), size_(size), password_(std::move(password)), bytes_(g_bytes_new_static(data, size)) {}

  void readAhead(uint64_t firstPageImagePixels) { countAhead(0, firstPageImagePixels); }

  // Counts the page's images on a thread of its own, making the core's
  // reading first if there is none yet.
  void countAhead(int page, uint64_t stopAbove) {
    aheadPage_ = page;
    readingAhead_ = true;
    ahead_ = std::thread([this, page, stopAbove] {
      if (!census_) census_ = platform::PDFImageCensus::open(bytes_, password_);
      if (census_) (void)imagePixels(page, stopAbove, &abandoned_);
      readingAhead_ = false;
    });
  }

  void awaitReadingAhead() {
    if (ahead_.joinable()) ahead_.join();
  }

  // After any reading ahead (draw()).
  int32_t drawPage(PopplerPage* shown, const Request& request, unsigned char* picture) {
    // The census reads the document through poppler's core, whose settings
    // poppler-glib made as it opened it; the core's rasteriser draws from
    // the same reading.
    if (!census_) census_ = platform::PDFImageCensus::open(bytes_, password_);
    if (request.maxPixels > 0) {
      if (!census_) return kDoesNotOpen;
      if (imagePixels(request.page, request.maxPixels) > request.maxPixels) return kImagesTooLarge;
    }
    if (request.width == 0 || request.height == 0) return kDrawn;
    if (!picture) return kNoPicture;
    const int stride = request.width * 4;
    // The cairo output draws text and paths faster; poppler's rasteriser,
    // images larger than they are shown (the cairo output decodes them
    // whole first).
    const uint64_t pixels = 2 * uint64_t(request.width) * uint64_t(request.height);
    if (census_ && imagePixels(request.page, pixels) > pixels &&
        platform::drawWithSplash(census_->document(), request.page, request.matrix, request.width, request.height,
                                 picture, stride))
      return kDrawn;
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(picture, CAIRO_FORMAT_ARGB32, request.width, request.height, stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      return kNoPicture;
    }
    // The memory file comes zeroed: transparent, as a new surface is.
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, request.matrix[0], request.matrix[1], request.matrix[2], request.matrix[3],
                      request.matrix[4], request.matrix[5]);
    cairo_t* cr = cairo_create(surface);
    cairo_set_matrix(cr, &matrix);
    poppler_page_render(shown, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return kDrawn;
  }

  // The pixels the page's images decode, counted up to `stopAbove` (see
  // PDFImageCensus::imagePixels), once for each question it answers.
  // An abandoned count is not kept.
  uint64_t imagePixels(int page, uint64_t stopAbove, const std::atomic<bool>* abandoned = nullptr) {
    const auto known = counted_.find(page);
    if (known != counted_.end()) {
      const auto [pixels, stoppedAbove] = known->second;
      // Exact, or more than asked about.
      if (pixels <= stoppedAbove || pixels > stopAbove) return pixels;
    }
    const uint64_t pixels = census_->imagePixels(page, stopAbove, abandoned);
    if (!(abandoned && *abandoned)) counted_[page] = {pixels, stopAbove};
    return pixels;
  }

  void* data_;
  size_t size_;
  std::string password_;
  GBytes* bytes_;
  std::map<int, std::pair<uint64_t, uint64_t>> counted_;  // page: pixels, and where counting stopped
  PopplerDocument* document_ = nullptr;
  std::unique_ptr<platform::PDFImageCensus> census_;
  // Makes census_ and the first page's count while poppler-glib reads the
  // document; the two are touched by the others only once it is joined.
  std::thread ahead_;
  std::atomic<bool> readingAhead_ = false;
  int aheadPage_ = -1;  // the page counted ahead, from 0
  uint64_t countBound_ = 0;
  std::atomic<bool> abandoned_ = false;
};

// The app's memory file of a picture, mapped for the drawing; unmapped
// before the reply, since the app then seals it against writing.
class PictureMapping {
 public:
  PictureMapping(int fd, const Request& request) {
    if (fd < 0 || request.width <= 0 || request.height <= 0 || request.width > INT32_MAX / 4) return;
    const uint64_t bytes = uint64_t(request.width) * uint64_t(request.height) * 4;
    struct stat status {};
    if (bytes > SIZE_MAX || ::fstat(fd, &status) != 0 || static_cast<uint64_t>(status.st_size) != bytes) return;
    void* mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (mapped == MAP_FAILED) return;
    platform::releasePageBatches();
    data_ = static_cast<unsigned char*>(mapped);
    size_ = static_cast<size_t>(bytes);
  }
  ~PictureMapping() { release(); }
  PictureMapping(const PictureMapping&) = delete;
  PictureMapping& operator=(const PictureMapping&) = delete;
  unsigned char* data() const { return data_; }
  void release() {
    if (data_) {
      ::munmap(data_, size_);
      platform::releasePageBatches();
    }
    data_ = nullptr;
  }

 private:
  unsigned char* data_ = nullptr;
  size_t size_ = 0;
};

// A drawing (or a reading of facts) that passes its CPU time is ended by
// SIGXCPU; the limit is lifted after it.
bool limitCpu(uint32_t seconds) {
  return limit(RLIMIT_CPU, cpuSpent() + seconds, RLIM_INFINITY);
}

// The CPU time stays bounded while a document's reading ahead runs.
void endRequest(const std::unique_ptr<OpenDocument>& document) {
  if (!document || !document->readingAhead()) limit(RLIMIT_CPU, RLIM_INFINITY, RLIM_INFINITY);
  resetPeak();
}

bool answer(std::unique_ptr<OpenDocument>& document, const Request& request, int pictureFd) {
  if (request.page < 0 || request.width < 0 || request.height < 0 || request.cpuSeconds == 0) return false;
  if (!limitCpu(request.cpuSeconds)) return false;
  PictureMapping picture(pictureFd, request);
  Reply reply;
  reply.code = document ? document->draw(request, picture.data()) : kDoesNotOpen;
  picture.release();
  reply.peakBytes = statusBytes("VmHWM:");
  reply.residentBytes = statusBytes("VmRSS:");
  const bool sent = writeAll(&reply, sizeof reply);
  // Under this request's CPU time, which stays while it runs.
  if (sent && reply.code == kDrawn) document->countAfter(request);
  endRequest(document);
  return sent;
}

bool answerFacts(std::unique_ptr<OpenDocument>& document, int32_t openCode, const Request& request) {
  if (request.cpuSeconds == 0 || request.page < 0) return false;
  if (!limitCpu(request.cpuSeconds)) return false;
  FactsReply reply;
  std::vector<PageRecord> pages;
  std::string labels;
  reply.code = document ? document->facts(request.maxPages, static_cast<uint32_t>(request.page), request.pages, reply,
                                           pages, labels)
                       : openCode;
  if (reply.code != kDrawn) pages.clear();
  reply.pageCount = static_cast<uint32_t>(pages.size());
  reply.peakBytes = statusBytes("VmHWM:");
  reply.residentBytes = statusBytes("VmRSS:");
  bool sent = writeAll(&reply, sizeof reply);
  if (sent && !pages.empty()) sent = writeAll(pages.data(), pages.size() * sizeof(PageRecord));
  if (sent && reply.code == kDrawn && !labels.empty()) sent = writeAll(labels.data(), labels.size());
  endRequest(document);
  return sent;
}

// A page of a few words in a font it does not carry, made here: no
// document of anyone's.
std::string fontsPage() {
  const char* objects[] = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 72 72] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
      "<< /Length 32 >>\nstream\nBT /F1 12 Tf 4 30 Td (Aa1) Tj ET\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  };
  std::string page = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t at = 0; at < std::size(objects); ++at) {
    offsets.push_back(page.size());
    page += std::to_string(at + 1) + " 0 obj\n" + objects[at] + "\nendobj\n";
  }
  const size_t table = page.size();
  page += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (const size_t offset : offsets) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    page += entry;
  }
  page += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
          std::to_string(table) + "\n%%EOF\n";
  return page;
}

// A first drawing sets up fontconfig, FreeType and cairo's glyphs, which
// takes it tens of milliseconds: done while the process waits for its
// document, on a page of its own.
void prepareFonts() {
  const std::string page = fontsPage();
  GBytes* bytes = g_bytes_new_static(page.data(), page.size());
  PopplerDocument* document = poppler_document_new_from_bytes(bytes, nullptr, nullptr);
  g_bytes_unref(bytes);
  if (!document) return;
  if (PopplerPage* shown = poppler_document_get_page(document, 0)) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 72, 72);
    cairo_t* cr = cairo_create(surface);
    poppler_page_render(shown, cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    g_object_unref(shown);
  }
  g_object_unref(document);
}

// Ends the process when the app's end of the socket goes, whatever the
// main thread is doing: a drawing has nobody left to give its picture to.
void* watchTheApp(void*) {
  for (;;) {
    pollfd watched{kSocketFd, POLLRDHUP, 0};
    const int ready = ::poll(&watched, 1, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (watched.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL))) ::_exit(0);
  }
}

bool startWatching() {
  pthread_attr_t attributes;
  if (::pthread_attr_init(&attributes) != 0) return false;
  ::pthread_attr_setstacksize(&attributes, 64 << 10);
  ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t watcher;
  const bool started = ::pthread_create(&watcher, &attributes, watchTheApp, nullptr) == 0;
  ::pthread_attr_destroy(&attributes);
  return started;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return kUsage;
  const long long memory = std::strtoll(argv[1], nullptr, 10);
  if (memory <= 0) return kUsage;
  // A process that runs past its bound is killed, and leaves no core.
  if (!limit(RLIMIT_CORE, 0, 0) || !limit(RLIMIT_AS, static_cast<rlim_t>(memory), static_cast<rlim_t>(memory)))
    return kUsage;
  if (!startWatching()) return kUsage;
  // poppler's settings, made before any document: the core's reading ahead
  // may start before poppler-glib's, which would make them. Its messages
  // go nowhere, as poppler-glib's do.
  const GlobalParamsIniter settings([](ErrorCategory, Goffset, const char*) {});
  prepareFonts();
  std::unique_ptr<OpenDocument> document;
  int32_t openCode = kDoesNotOpen;
  for (;;) {
    Request request;
    int passed = -1;
    if (!readRequest(request, passed)) return 0;  // the app closed its end
    switch (request.kind) {
      case kOpen: {
        document.reset();
        if (request.passwordLength > 4096) return kUsage;
        std::string password(request.passwordLength, '\0');
        if (!readAll(password.data(), password.size())) return kUsage;
        bool locked = false;
        // The reading ahead runs under the CPU time of the request, until
        // the first request after it ended.
        const uint64_t ahead =
            request.cpuSeconds > 0 && limitCpu(request.cpuSeconds) ? request.maxPixels : 0;
        if (passed >= 0) document = OpenDocument::open(passed, password, ahead, locked);
        openCode = document ? kDrawn : locked ? kLocked : kDoesNotOpen;
        std::fill(password.begin(), password.end(), '\0');
        break;
      }
      case kFacts:
        if (!answerFacts(document, openCode, request)) return kNoPicture;
        break;
      case kDraw:
        if (!answer(document, request, passed)) return kNoPicture;
        break;
      case kClose:
        document.reset();
        openCode = kDoesNotOpen;
        break;
      default:
        return kUsage;
    }
    if (passed >= 0) ::close(passed);
  }
}
