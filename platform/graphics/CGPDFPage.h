#pragma once

#include <memory>

#include "platform/foundation/Object.h"
#include "platform/graphics/Geometry.h"

typedef struct _PopplerPage PopplerPage;

namespace platform {

class CGContext;
class CGPDFDocument;

// One page of a CGPDFDocument; it keeps its document open.
class CGPDFPage : public Object {
  QK_OBJECT(CGPDFPage)

  struct Passkey {};

 public:
  CGPDFPage(Passkey, std::shared_ptr<CGPDFDocument> document, PopplerPage* page);
  ~CGPDFPage() override;

  // The page's box in PDF units (1/72 inch). poppler shows the crop box
  // only, which is the media box unless the file narrows it.
  CGRect mediaBox() const;

  // Draws the page upright and unscaled into the rectangle mediaBox() of the
  // context's user space; callers place and scale it with the context's
  // transform. Nothing is painted where the page itself paints nothing.
  void drawInContext(CGContext& context) const;

 private:
  friend class CGPDFDocument;

  std::shared_ptr<CGPDFDocument> document_;
  PopplerPage* page_;
};

}  // namespace platform
