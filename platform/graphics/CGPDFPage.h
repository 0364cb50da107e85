#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/graphics/CGPDFDocument.h"
#include "platform/graphics/Geometry.h"

typedef struct _cairo cairo_t;

namespace platform {

class CGContext;
class CGPDFDocument;

// The boxes of a page whose drawing transform is asked for.
enum class CGPDFBox { MediaBox = 0, CropBox = 1 };

// One page of a CGPDFDocument; it keeps its document open. Its boxes, size
// and label are the document's facts of it: asking for them never waits
// on a drawing, and until they are read (hasFacts()) the page stands in
// CGPDFDocument::kStandInSize; a drawing waits for them. Safe to draw from any thread; a drawing blocks the
// calling thread until the drawing process is done (PDFDrawingLimits).
class CGPDFPage : public Object {
  QK_OBJECT(CGPDFPage)

  struct Passkey {};

 public:
  CGPDFPage(Passkey, std::shared_ptr<CGPDFDocument> document, size_t pageNumber);

  size_t pageNumber() const { return pageNumber_; }
  // The page's boxes in PDF units (1/72 inch). poppler clips the crop box to
  // the media box already and shows no other media box, so both are that.
  CGRect mediaBox() const;
  CGRect cropBox() const { return mediaBox(); }
  CGRect boxRect(CGPDFBox) const { return mediaBox(); }
  // poppler reports the size with the page's turn applied, not the turn:
  // 90 where the turned size exchanges the box's sides, else 0.
  long rotationAngle() const;
  // The size the page shows at, its turn applied.
  CGSize rotatedSize() const;
  // The file's own label of the page ("iv", "A-3"); empty when it has none.
  std::string label() const;
  // Whether the boxes, size and label above are the page's own.
  bool hasFacts() const;
  const std::shared_ptr<CGPDFDocument>& document() const { return document_; }

  // The transform that puts the box, turned upright, into `rect` of a y-up
  // space (the page's own space is y-up): scaled down to fit when it is
  // larger (keeping its proportions when asked), never scaled up, centred.
  CGAffineTransform drawingTransform(CGPDFBox box, const CGRect& rect, long rotate,
                                     bool preserveAspectRatio) const;
  // The most pixels the images of one drawing of a page may decode, all
  // together: a picture's bound (imagecodecs::kMaxPixels). poppler decodes
  // each image whole, whatever size it is shown at.
  static uint64_t maxImagePixels();
  // Whether the page draws within its document's PDFDrawingLimits: its
  // images within maxImagePixels() (counted on first call, in the drawing
  // process, without decoding them), and no drawing of it run out of time
  // or memory. A page beyond them is not drawn: both drawing calls below
  // paint nothing.
  bool isWithinDrawingBounds() const;
  // What the page's last drawing (or count) took.
  PDFDrawingReport lastDrawingReport() const;

  // Draws the page in its own y-up space, its box at boxRect(); callers
  // place it with the context's transform, usually flipped and then
  // drawingTransform().
  void drawPDFPage(CGContext& context) const;

  // Draws the page upright and unscaled into the rectangle mediaBox() of the
  // context's y-down user space. Nothing is painted where the page itself
  // paints nothing.
  void drawInContext(CGContext& context) const;

 private:
  // Paints the turned page, drawn by the drawing process at the pixels the
  // context's transform gives it, into (0, 0) ... rotatedSize() of the
  // context's current y-down space.
  void paintPage(cairo_t* cr) const;

  std::shared_ptr<CGPDFDocument> document_;
  size_t pageNumber_;
};

}  // namespace platform
