/*
 * Turns documents into previews: counts PDF pages, draws one page as a PNG with poppler and cairo,
 * and converts office documents to PDF through QLDocumentConverter. The PDF functions take the
 * whole file as bytes and open it afresh on each call, so nothing is kept between calls.
 * Unreadable input, a page out of range or a failed conversion comes back as an empty optional.
 */
#include "testing/refserver/RefPreviewContent.h"

#include <cairo.h>
#include <poppler.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/ui/QLDocumentConverter.h"

namespace qktest {

namespace preview_content {

struct GObjectUnref {
  void operator()(void* object) const {
    if (object) g_object_unref(object);
  }
};
using Document = std::unique_ptr<PopplerDocument, GObjectUnref>;

// poppler keeps the bytes it was given: they live as long as the document.
struct OpenPDF {
  GBytes* bytes = nullptr;
  Document document;
  // The document has to go first. Members are destroyed only after this body has run, so without
  // the reset the bytes would be released while the document still used them.
  ~OpenPDF() {
    document.reset();
    if (bytes) g_bytes_unref(bytes);
  }
};

std::unique_ptr<OpenPDF> openPDF(const std::string& pdf) {
  auto open = std::make_unique<OpenPDF>();
  open->bytes = g_bytes_new(pdf.data(), pdf.size());
  GError* error = nullptr;
  open->document.reset(poppler_document_new_from_bytes(open->bytes, nullptr, &error));
  if (error) g_error_free(error);
  // On failure the OpenPDF going out of scope releases the bytes.
  if (!open->document) return nullptr;
  return open;
}

cairo_status_t appendPNGBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// "Report.DOCX" gives "docx", "a.tar.gz" gives "gz", and a name without a dot gives an empty text.
std::string lowerExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

}  // namespace preview_content

using namespace preview_content;

std::optional<int> refPDFPageCount(const std::string& pdf) {
  auto open = openPDF(pdf);
  if (!open) return std::nullopt;
  return poppler_document_get_n_pages(open->document.get());
}

std::optional<std::string> refPDFPagePNG(const std::string& pdf, int number, double scale) {
  auto open = openPDF(pdf);
  if (!open || number < 1 || number > poppler_document_get_n_pages(open->document.get())) return std::nullopt;
  // Callers count pages from 1, poppler from 0.
  std::unique_ptr<PopplerPage, GObjectUnref> page(poppler_document_get_page(open->document.get(), number - 1));
  if (!page) return std::nullopt;
  double width = 0, height = 0;
  poppler_page_get_size(page.get(), &width, &height);
  // Page sizes are in points: 595 x 842 at scale 1.5 becomes 893 x 1263 pixels. The clamp bounds
  // the memory a huge page or scale can take.
  const int pixelsWide = std::clamp(static_cast<int>(std::ceil(width * scale)), 1, 4000);
  const int pixelsHigh = std::clamp(static_cast<int>(std::ceil(height * scale)), 1, 4000);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixelsWide, pixelsHigh);
  cairo_t* cr = cairo_create(surface);
  // poppler draws only the page's own content, so without this the new surface would leave the
  // background black.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  // Uses the final pixel sizes and not the scale, so the page fills the surface exactly after
  // rounding up or clamping.
  cairo_scale(cr, pixelsWide / width, pixelsHigh / height);
  poppler_page_render(page.get(), cr);
  cairo_destroy(cr);
  std::string png;
  const bool written = cairo_surface_write_to_png_stream(surface, appendPNGBytes, &png) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!written) return std::nullopt;
  return png;
}

bool refIsOfficeDocument(const std::string& name) {
  return platform::QLDocumentConverter::convertsExtension(lowerExtension(name));
}

std::optional<std::string> refOfficeDocumentPDF(const std::string& name, const std::string& bytes) {
  const std::string extension = lowerExtension(name);
  if (!platform::QLDocumentConverter::convertsExtension(extension)) return std::nullopt;
  // The converter reads a file: the bytes in a folder of this call's own.
  std::string pattern = (std::filesystem::temp_directory_path() / "refserver-office-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
  if (!::mkdtemp(pattern.data())) return std::nullopt;
  const std::filesystem::path folder = pattern;
  // Only the extension of the given name reaches the path.
  const std::filesystem::path document = folder / ("document." + extension);
  std::optional<std::string> pdf;
  {
    // The block closes the stream, so the bytes are on file before the converter opens it.
    std::ofstream out(document, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  if (auto converted = platform::QLDocumentConverter::pdfForDocument(document)) {
    std::ifstream in(*converted, std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    // An empty result counts as a failed conversion.
    if (!read.str().empty()) pdf = read.str();
  }
  std::error_code error;
  // The PDF is already in memory by now. The error_code form keeps a failed clean-up from throwing
  // away the result.
  std::filesystem::remove_all(folder, error);
  return pdf;
}

}  // namespace qktest
