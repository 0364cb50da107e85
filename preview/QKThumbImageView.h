#pragma once

#include <memory>

#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"
#include "preview/QKPDFPageFactsWatch.h"
#include "preview/QKPDFThumbPageRenderView.h"

class QKPDFPage;

// The tile of one page in the PDF viewers' strip and grid: the page with a
// thin border and its label under it, blue while selected.
class QKThumbImageView : public platform::UIView {
  QK_OBJECT(QKThumbImageView)

 public:
  QKThumbImageView() : QKThumbImageView(platform::CGRect{}) {}
  explicit QKThumbImageView(const platform::CGRect& frame);

  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  std::shared_ptr<QKPDFPage> PDFPage() const { return PDFPage_.lock(); }
  const std::shared_ptr<QKPDFThumbPageRenderView>& pageRenderView() const {
    return pageRenderView_;
  }
  const std::shared_ptr<platform::UILabel>& pageNumberLabel() const { return pageNumberLabel_; }
  void reloadDataWithPDFPage(const std::shared_ptr<QKPDFPage>& page);
  void layoutSubviews() override { _placeSubViews(); }

 private:
  void _prepare();
  void _placeSubViews();

  bool selected_ = false;
  std::weak_ptr<QKPDFPage> PDFPage_;
  std::shared_ptr<QKPDFThumbPageRenderView> pageRenderView_;
  std::shared_ptr<platform::UILabel> pageNumberLabel_;
  // A page that stands in for its facts gets its own label once they come.
  QKPDFPageFactsWatch factsWatch_{[this] { reloadDataWithPDFPage(PDFPage()); }};
};
