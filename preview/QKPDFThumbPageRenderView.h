#pragma once

#include <memory>

#include "platform/graphics/CGPDFPage.h"
#include "platform/ui/UIView.h"

class QKPDFPage;

// Draws one page, whole and upright, into its bounds, each time it is drawn.
class QKPDFThumbPageRenderView : public platform::UIView {
  QK_OBJECT(QKPDFThumbPageRenderView)

 public:
  QKPDFThumbPageRenderView();
  std::shared_ptr<QKPDFPage> PDFPage() const { return PDFPage_.lock(); }
  void reloadDataWithPDFPage(const std::shared_ptr<QKPDFPage>& page);
  void drawRect(const platform::CGRect& rect) const override;

 private:
  std::weak_ptr<QKPDFPage> PDFPage_;
};

// Draws the page's crop box fitted into `rect` of a y-down context, as a
// page is drawn into a view: white under it (when asked), flipped, the
// drawing transform of its crop box.
void qk_drawPDFPageFitted(const platform::CGPDFPage& page,
                          platform::CGContext& context,
                          const platform::CGRect& rect,
                          bool white = true);
