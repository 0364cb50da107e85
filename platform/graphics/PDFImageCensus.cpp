/*
 * Totals the pixels of the images a PDF page would draw, by running the page's operators into an
 * output device that paints nothing. open() parses the document from memory, and imagePixels()
 * displays one page into a fresh Counter, whose image callbacks add each width times height. The
 * same Counter answers poppler's abort check, so the run is cut short once the total passes the
 * caller's bound.
 */
#include "platform/graphics/PDFImageCensus.h"

#include <algorithm>
#include <optional>

#include <glib.h>

#include <Gfx.h>
#include <GfxState.h>
#include <OutputDev.h>
#include <PDFDoc.h>
#include <Page.h>
#include <Stream.h>
#include <goo/GooString.h>

namespace platform {

namespace {

// Goes through a page as its drawing would and adds up the images' sizes
// from their dictionaries; decodes nothing.
class Counter : public OutputDev {
 public:
  Counter(PDFDoc* document, uint64_t stopAbove) : document_(document), stopAbove_(stopAbove) {}

  uint64_t pixels() const { return pixels_; }
  // A plain function, as poppler's abort callback takes one; the pointer passed beside it must be
  // the Counter itself.
  static bool stop(void* self) { return static_cast<Counter*>(self)->over(); }

  bool upsideDown() override { return true; }
  bool useDrawChar() override { return false; }
  // Type 3 glyphs are content streams of their own, images and all.
  bool interpretType3Chars() override { return true; }

  // The drawing paints a tiling pattern's cell once and repeats the
  // picture: counted once, not once per cell.
  bool useTilingPatternFill() override { return true; }
  // The nested Gfx draws the cell into this same Counter, so its images join the page's total and
  // its stop check. Returning true tells poppler the fill is done; otherwise it would go on to
  // paint the cell tile by tile.
  bool tilingPatternFill(GfxState*, Gfx* gfx, Catalog*, GfxTilingPattern* pattern, const double*,
                         int, int, int, int, double, double) override {
    const double* bbox = pattern->getBBox();
    const PDFRectangle box(bbox[0], bbox[1], bbox[2], bbox[3]);
    Gfx cell(document_, this, pattern->getResDict(), &box, nullptr, &Counter::stop, this, gfx);
    cell.display(pattern->getContentStream());
    return true;
  }

  void drawImageMask(GfxState*, Object*, Stream* str, int width, int height, bool, bool,
                     bool inlineImg) override {
    add(width, height);
    // A mask has one bit per pixel, so its width is already the bits of a row.
    if (inlineImg) skip(str, width, height);
  }
  void setSoftMaskFromImageMask(GfxState*, Object*, Stream* str, int width, int height, bool,
                                bool inlineImg, double*) override {
    add(width, height);
    if (inlineImg) skip(str, width, height);
  }
  void drawImage(GfxState*, Object*, Stream* str, int width, int height, GfxImageColorMap* map,
                 bool, const int*, bool inlineImg) override {
    add(width, height);
    // 100 RGB pixels at 8 bits make 2400 bits, 300 bytes a row.
    if (inlineImg) skip(str, width * map->getNumPixelComps() * map->getBits(), height);
  }
  void drawMaskedImage(GfxState*, Object*, Stream*, int width, int height, GfxImageColorMap*, bool,
                       Stream*, int maskWidth, int maskHeight, bool, bool) override {
    // The mask is an image of its own size: 100x100 under a 200x200 mask adds 50000.
    add(width, height);
    add(maskWidth, maskHeight);
  }
  void drawSoftMaskedImage(GfxState*, Object*, Stream*, int width, int height, GfxImageColorMap*,
                           bool, Stream*, int maskWidth, int maskHeight, GfxImageColorMap*,
                           bool) override {
    add(width, height);
    add(maskWidth, maskHeight);
  }

 private:
  // Strictly above: with a bound of 1000, a total of 1000 goes on and 1001 stops.
  bool over() const { return pixels_ > stopAbove_; }

  void add(int width, int height) {
    if (width <= 0 || height <= 0) return;
    // Widened before multiplying: 65536 x 65536 does not fit an int.
    pixels_ += static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  }

  // An inline image's data sits in the content stream: read past it, as
  // the drawing does, so that the operators after it parse the same. Once
  // the page is over its bound the rest need not parse: the count stops.
  void skip(Stream* str, int bitsPerRow, int height) {
    if (over() || bitsPerRow <= 0 || height <= 0) return;
    // Each row fills whole bytes: 10 bits by 3 rows are 6 bytes, not 4.
    uint64_t left = static_cast<uint64_t>(height) * ((static_cast<uint64_t>(bitsPerRow) + 7) / 8);
    unsigned char buffer[4096];
    str->reset();
    while (left > 0) {
      const int want = static_cast<int>(std::min<uint64_t>(left, sizeof buffer));
      const int got = str->doGetChars(want, buffer);
      // Data shorter than its declared size ends the loop here.
      if (got <= 0) break;
      left -= static_cast<uint64_t>(got);
    }
    str->close();
  }

  PDFDoc* document_;
  uint64_t stopAbove_;
  uint64_t pixels_ = 0;
};

// MemStream reads the bytes in place and no reference is taken here, so they must outlive the
// document.
std::unique_ptr<PDFDoc> openCore(GBytes* bytes, const std::optional<GooString>& password) {
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  auto* stream = new MemStream(data, 0, static_cast<Goffset>(size), Object(objNull));
  auto document = std::make_unique<PDFDoc>(stream, password, password);
  if (!document->isOk()) return nullptr;
  return document;
}

}  // namespace

PDFImageCensus::PDFImageCensus(std::unique_ptr<PDFDoc> document) : document_(std::move(document)) {}

PDFImageCensus::~PDFImageCensus() = default;

std::unique_ptr<PDFImageCensus> PDFImageCensus::open(GBytes* bytes, const std::string& password) {
  std::optional<GooString> latin1;
  if (gchar* converted =
          g_convert(password.c_str(), -1, "ISO-8859-1", "UTF-8", nullptr, nullptr, nullptr)) {
    latin1.emplace(converted);
    g_free(converted);
  }
  // A password with no Latin-1 form leaves this try without one; the next passes its UTF-8 bytes
  // as they are.
  auto document = openCore(bytes, latin1);
  if (!document) document = openCore(bytes, GooString(password));
  if (!document) return nullptr;
  return std::unique_ptr<PDFImageCensus>(new PDFImageCensus(std::move(document)));
}

// The total is complete up to stopAbove; beyond it, it only says that the bound was passed. A page
// that can't be had counts 0, like one without images.
uint64_t PDFImageCensus::imagePixels(int index, uint64_t stopAbove) {
  if (index < 0 || index >= document_->getNumPages()) return 0;
  // poppler numbers pages from 1.
  Page* page = document_->getPage(index + 1);
  if (!page) return 0;
  Counter counter(document_.get(), stopAbove);
  page->display(&counter, 72, 72, 0, false, true, false, &Counter::stop, &counter);
  return counter.pixels();
}

}  // namespace platform
