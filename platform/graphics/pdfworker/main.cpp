// Draws one PDF page, or only counts what drawing it would decode, in a
// process of its own: a page is untrusted content whose drawing poppler
// cannot stop (one shading operator can tessellate for seconds and take
// gigabytes), so the app runs it here, under the limits it is given, and
// kills it at its deadline. Set before any byte of the document is read.
//
//   vantorhalvex-pdf-page PAGE WIDTH HEIGHT A B C D E F MAX_PIXELS MEMORY CPU
//
// PAGE from 0; the document's bytes on descriptor 3, its password on the
// standard input. WIDTH x HEIGHT pixels (ARGB32, premultiplied, rows of
// WIDTH * 4 bytes) go to the standard output, the page drawn with the
// matrix A ... F from its y-down space to the pixels; WIDTH 0 draws
// nothing. MAX_PIXELS bounds what the page's images decode (0: counted
// already); MEMORY bytes of address space; CPU seconds.

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <cairo.h>
#include <gio/gio.h>
#include <poppler.h>

#include "platform/graphics/pdfworker/PDFImageCensus.h"

namespace {

// The exit codes the app reads (PDFPageDrawing.cpp keeps the same).
constexpr int kDrawn = 0;
constexpr int kUsage = 2;
constexpr int kImagesTooLarge = 3;
constexpr int kDoesNotOpen = 4;
constexpr int kNoPicture = 5;
constexpr int kDocumentFd = 3;

bool limit(int resource, rlim_t soft, rlim_t hard) {
  const rlimit value{soft, hard};
  return ::setrlimit(resource, &value) == 0;
}

std::string readPassword() {
  std::string password;
  char buffer[256];
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got > 0) {
      password.append(buffer, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    return password;
  }
}

bool writeAll(const unsigned char* data, size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(STDOUT_FILENO, data, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 13) return kUsage;
  const long memory = std::strtol(argv[11], nullptr, 10);
  const long cpu = std::strtol(argv[12], nullptr, 10);
  if (memory <= 0 || cpu <= 0) return kUsage;
  // A process that runs past its bound is killed, and leaves no core.
  if (!limit(RLIMIT_CORE, 0, 0) || !limit(RLIMIT_AS, static_cast<rlim_t>(memory), static_cast<rlim_t>(memory)) ||
      !limit(RLIMIT_CPU, static_cast<rlim_t>(cpu), static_cast<rlim_t>(cpu) + 1))
    return kUsage;

  const int page = std::atoi(argv[1]);
  const int width = std::atoi(argv[2]);
  const int height = std::atoi(argv[3]);
  cairo_matrix_t matrix;
  cairo_matrix_init(&matrix, std::strtod(argv[4], nullptr), std::strtod(argv[5], nullptr),
                    std::strtod(argv[6], nullptr), std::strtod(argv[7], nullptr),
                    std::strtod(argv[8], nullptr), std::strtod(argv[9], nullptr));
  const uint64_t maxPixels = std::strtoull(argv[10], nullptr, 10);
  if (page < 0 || width < 0 || height < 0) return kUsage;

  struct stat status {};
  if (::fstat(kDocumentFd, &status) != 0 || status.st_size <= 0) return kDoesNotOpen;
  const size_t size = static_cast<size_t>(status.st_size);
  void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, kDocumentFd, 0);
  if (data == MAP_FAILED) return kDoesNotOpen;
  const std::string password = readPassword();
  GBytes* bytes = g_bytes_new_static(data, size);

  // From a stream: opening from bytes with a password that fails crashes
  // this poppler (it tries again on a stream it has already freed).
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  PopplerDocument* document =
      poppler_document_new_from_stream(stream, static_cast<goffset>(size), password.c_str(), nullptr, nullptr);
  if (!document) return kDoesNotOpen;
  PopplerPage* shown = poppler_document_get_page(document, page);
  if (!shown) return kDoesNotOpen;
  // The census reads the document through poppler's core, whose settings
  // poppler-glib made as it opened it.
  if (maxPixels > 0) {
    auto census = platform::PDFImageCensus::open(bytes, password);
    if (!census) return kDoesNotOpen;
    if (census->imagePixels(page, maxPixels) > maxPixels) return kImagesTooLarge;
  }
  if (width == 0 || height == 0) return kDrawn;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return kNoPicture;
  cairo_t* cr = cairo_create(surface);
  cairo_set_matrix(cr, &matrix);
  poppler_page_render(shown, cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* pixels = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int row = 0; row < height; ++row)
    if (!writeAll(pixels + static_cast<size_t>(row) * static_cast<size_t>(stride), static_cast<size_t>(width) * 4))
      return kNoPicture;
  // The process ends here: what it holds goes with it.
  return kDrawn;
}
