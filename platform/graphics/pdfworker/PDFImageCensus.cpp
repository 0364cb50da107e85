#include "platform/graphics/pdfworker/PDFImageCensus.h"

#include <algorithm>
#include <optional>

#include <glib.h>

#include <Annot.h>
#include <Dict.h>
#include <Gfx.h>
#include <GfxState.h>
#include <OutputDev.h>
#include <PDFDoc.h>
#include <Page.h>
#include <Stream.h>
#include <goo/GooString.h>

namespace platform {

namespace {

// How far into a JPEG stream its frame header is looked for: past that the
// dictionary's size stands (the drawing's memory limit still holds).
constexpr uint64_t kFrameHeaderSearch = 16 << 20;

// The width and height of the frame header (SOFn) of a JPEG stream, read
// from its encoded bytes: the decoder decodes the size the stream says,
// whatever the image's dictionary says.
std::optional<std::pair<int, int>> jpegFrameSize(Stream* encoded) {
  if (!encoded) return std::nullopt;
  encoded->reset();
  uint64_t read = 0;
  const auto next = [&]() -> int {
    ++read;
    return encoded->getChar();
  };
  std::optional<std::pair<int, int>> size;
  if (next() != 0xFF || next() != 0xD8) {
    encoded->close();
    return std::nullopt;
  }
  while (read < kFrameHeaderSearch) {
    int marker = next();
    if (marker != 0xFF) break;
    while (marker == 0xFF) marker = next();
    if (marker == EOF || marker == 0xD9 || marker == 0xDA) break;  // end, or the scan begins
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    const int high = next(), low = next();
    if (high == EOF || low == EOF) break;
    const int length = (high << 8) | low;
    if (length < 2) break;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame && length >= 7) {
      next();  // sample precision
      const int h1 = next(), h0 = next(), w1 = next(), w0 = next();
      if (w0 == EOF) break;
      size = std::make_pair((w1 << 8) | w0, (h1 << 8) | h0);
      break;
    }
    for (int skip = 0; skip < length - 2; ++skip)
      if (next() == EOF) break;
  }
  encoded->close();
  return size;
}

// Goes through a page as its drawing would and adds up the images' sizes
// from their dictionaries; decodes nothing.
class Counter : public OutputDev {
 public:
  Counter(PDFDoc* document, uint64_t stopAbove, const std::atomic<bool>* abandoned)
      : document_(document), stopAbove_(stopAbove), abandoned_(abandoned) {}

  uint64_t pixels() const { return pixels_; }
  bool over() const { return pixels_ > stopAbove_ || (abandoned_ && *abandoned_); }
  static bool stop(void* self) { return static_cast<Counter*>(self)->over(); }

  bool upsideDown() override { return true; }
  bool useDrawChar() override { return false; }
  // Type 3 glyphs are content streams of their own, images and all.
  bool interpretType3Chars() override { return true; }

  // The drawing paints a tiling pattern's cell once and repeats the
  // picture: counted once, not once per cell.
  bool useTilingPatternFill() override { return true; }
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
    if (!inlineImg) addFrameBeyond(str, width, height);
    if (inlineImg) skip(str, width * map->getNumPixelComps() * map->getBits(), height);
  }
  void drawMaskedImage(GfxState*, Object*, Stream* str, int width, int height, GfxImageColorMap*, bool,
                       Stream*, int maskWidth, int maskHeight, bool, bool) override {
    add(width, height);
    addFrameBeyond(str, width, height);
    add(maskWidth, maskHeight);
  }
  void drawSoftMaskedImage(GfxState*, Object*, Stream* str, int width, int height, GfxImageColorMap*,
                           bool, Stream*, int maskWidth, int maskHeight, GfxImageColorMap*,
                           bool) override {
    add(width, height);
    addFrameBeyond(str, width, height);
    add(maskWidth, maskHeight);
  }

 private:
  void add(int width, int height) {
    if (width <= 0 || height <= 0) return;
    pixels_ += static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  }

  // A JPEG whose frame is larger than its dictionary says decodes at the
  // frame's size: the difference counts too.
  void addFrameBeyond(Stream* str, int width, int height) {
    if (over() || !str || str->getKind() != strDCT) return;
    const auto frame = jpegFrameSize(str->getNextStream());
    if (!frame) return;
    const uint64_t stated = static_cast<uint64_t>(std::max(width, 0)) * static_cast<uint64_t>(std::max(height, 0));
    const uint64_t real = static_cast<uint64_t>(frame->first) * static_cast<uint64_t>(frame->second);
    if (real > stated) pixels_ += real - stated;
  }

  // An inline image's data sits in the content stream: read past it, as
  // the drawing does, so that the operators after it parse the same. Once
  // the page is over its bound the rest need not parse: the count stops.
  void skip(Stream* str, int bitsPerRow, int height) {
    if (over() || bitsPerRow <= 0 || height <= 0) return;
    uint64_t left = static_cast<uint64_t>(height) * ((static_cast<uint64_t>(bitsPerRow) + 7) / 8);
    unsigned char buffer[4096];
    str->reset();
    while (left > 0) {
      const int want = static_cast<int>(std::min<uint64_t>(left, sizeof buffer));
      const int got = str->doGetChars(want, buffer);
      if (got <= 0) break;
      left -= static_cast<uint64_t>(got);
    }
    str->close();
  }

  PDFDoc* document_;
  uint64_t stopAbove_;
  const std::atomic<bool>* abandoned_;
  uint64_t pixels_ = 0;
};

// A copy of the page's resources in which each of its fonts but the Type 3
// ones is a standard font without a file. Making a font reads its
// embedded file whole (most of a text page's count went there), yet only
// a Type 3 glyph draws images; text in any other font still shows, so
// that a pattern filling it is counted. The page's forms, patterns and
// annotations keep their own resources.
Object countedResources(Page& page, XRef* xref) {
  Dict* copy = page.getResourceDictCopy(xref);
  if (!copy) return Object(objNull);
  Object resources(copy);
  const Object fonts = copy->lookup("Font");
  if (!fonts.isDict()) return resources;
  auto* standard = new Dict(xref);
  standard->add("Type", Object(objName, "Font"));
  standard->add("Subtype", Object(objName, "Type1"));
  standard->add("BaseFont", Object(objName, "Helvetica"));
  const Object standIn(standard);
  auto* counted = new Dict(xref);
  Object countedFonts(counted);
  Dict* own = fonts.getDict();
  for (int at = 0; at < own->getLength(); ++at) {
    const Object font = own->getVal(at);
    // Not a dictionary: no font, as the drawing finds it.
    const bool kept = !font.isDict() || font.dictLookup("Subtype").isName("Type3");
    counted->add(own->getKey(at), kept ? own->getValNF(at).copy() : standIn.copy());
  }
  copy->set("Font", std::move(countedFonts));
  return resources;
}

// Goes through the page as Page::display does (its content, then its
// annotations), on the resources above.
void count(PDFDoc& document, Page& page, Counter& counter) {
  const int rotate = page.getRotate();
  PDFRectangle box;
  bool crop = true;
  page.makeBox(72, 72, rotate, false, counter.upsideDown(), -1, -1, -1, -1, &box, &crop);
  if (!crop) crop = box == *page.getCropBox() && counter.needClipToCropBox();
  const Object resources = countedResources(page, document.getXRef());
  Gfx gfx(&document, &counter, page.getNum(), resources.isDict() ? resources.getDict() : nullptr, 72, 72, &box,
          crop ? page.getCropBox() : nullptr, rotate, &Counter::stop, &counter);
  page.display(&gfx);
  for (Annot* annot : page.getAnnots()->getAnnots()) {
    if (counter.over()) break;
    annot->draw(&gfx, false);
  }
}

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
  auto document = openCore(bytes, latin1);
  if (!document) document = openCore(bytes, GooString(password));
  if (!document) return nullptr;
  return std::unique_ptr<PDFImageCensus>(new PDFImageCensus(std::move(document)));
}

uint64_t PDFImageCensus::imagePixels(int index, uint64_t stopAbove, const std::atomic<bool>* abandoned) {
  if (index < 0 || index >= document_->getNumPages()) return 0;
  Page* page = document_->getPage(index + 1);
  if (!page) return 0;
  Counter counter(document_.get(), stopAbove, abandoned);
  count(*document_, *page, counter);
  return counter.pixels();
}

}  // namespace platform
