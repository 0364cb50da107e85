#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/graphics/CGPDFPage.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIView.h"

class QKPDFPage;

// A page's picture fitted into a size, as qk_drawPDFPageFitted draws it,
// drawn on the global queue: a view drawn on the main queue paints the
// picture once it came and never waits on a drawing (one can take up to
// the page's time bound). Main queue.
class QKPDFFittedPicture {
 public:
  // Runs on the main queue when a picture asked for came, if set. Views
  // are drawn at every frame: a view paints the picture at its next.
  explicit QKPDFFittedPicture(std::function<void()> arrived);
  ~QKPDFFittedPicture();
  QKPDFFittedPicture(const QKPDFFittedPicture&) = delete;
  QKPDFFittedPicture& operator=(const QKPDFFittedPicture&) = delete;

  // The most pixels of one picture (64 MiB): a phone's screen zoomed in
  // three times at scale 2.
  static constexpr uint64_t kMaxPixels = uint64_t(16) << 20;

  // The picture of `page` fitted into `size` points, at the screen's
  // scale times `zoom` pixels a point (less where that passes kMaxPixels),
  // once drawn, the drawing asked for once per page, size and zoom. Until
  // then the picture of the same page last asked for (the caller fits it
  // into the same place), or none. A page not drawn (past its bounds) has
  // no new one.
  std::shared_ptr<platform::UIImage> picture(const std::shared_ptr<platform::CGPDFPage>& page,
                                             const platform::CGSize& size,
                                             bool white,
                                             double zoom = 1);

 private:
  struct Asked;
  std::shared_ptr<Asked> asked_;
  std::function<void()> arrived_;
};

// Paints one page, whole and upright, into its bounds, once its picture
// was drawn (on the global queue, QKPDFFittedPicture); nothing until then.
class QKPDFThumbPageRenderView : public platform::UIView {
  QK_OBJECT(QKPDFThumbPageRenderView)

 public:
  QKPDFThumbPageRenderView();
  std::shared_ptr<QKPDFPage> PDFPage() const { return PDFPage_.lock(); }
  void reloadDataWithPDFPage(const std::shared_ptr<QKPDFPage>& page);
  void drawRect(const platform::CGRect& rect) const override;

 private:
  std::weak_ptr<QKPDFPage> PDFPage_;
  mutable QKPDFFittedPicture picture_;
};

// Draws the page's crop box fitted into `rect` of a y-down context, as a
// page is drawn into a view: white under it (when asked), flipped, the
// drawing transform of its crop box.
void qk_drawPDFPageFitted(const platform::CGPDFPage& page,
                          platform::CGContext& context,
                          const platform::CGRect& rect,
                          bool white = true);
