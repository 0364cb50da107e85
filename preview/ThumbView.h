#pragma once

#include <memory>

#include "platform/graphics/CGPDFPage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIView.h"
#include "preview/QKPDFThumbPageRenderView.h"

// One page drawn whole into its bounds from the file reader's page, once
// its picture came.
class ThumbPDFPageView : public platform::UIView {
  QK_OBJECT(ThumbPDFPageView)

 public:
  ThumbPDFPageView(std::shared_ptr<platform::CGPDFPage> page, const platform::CGRect& frame);
  const std::shared_ptr<platform::CGPDFPage>& page() const { return page_; }
  void setPage(std::shared_ptr<platform::CGPDFPage> page) { page_ = std::move(page); }
  // Paints the page's picture once it was drawn (on the global queue).
  void drawRect(const platform::CGRect& rect) const override;

 private:
  std::shared_ptr<platform::CGPDFPage> page_;
  mutable QKPDFFittedPicture picture_;
};

class ThumbViewDelegate {
 public:
  virtual ~ThumbViewDelegate() = default;
  virtual void selectThumbViewDelegate(int /*pageNumber*/) {}
};

// A page tile of the page-curl viewer's strip: the page over its number,
// from 1; a tap toggles it and reports the number.
class ThumbView : public platform::UIView, public ThumbViewDelegate {
  QK_OBJECT(ThumbView)

 public:
  ThumbView(int pageIndex,
            std::shared_ptr<platform::CGPDFPage> page,
            const platform::CGRect& frame);

  const std::shared_ptr<ThumbPDFPageView>& pdfPageView() const { return pdfPageView_; }
  const std::shared_ptr<platform::UILabel>& pageIndexLabel() const { return pageIndexLabel_; }
  bool isSelected() const { return isSelected_; }
  void setIsSelected(bool selected);
  int pageIndex() const { return pageIndex_; }
  void setPageIndex(int pageIndex) { pageIndex_ = pageIndex; }
  // A page shows and is numbered; none changes nothing.
  void setPage(std::shared_ptr<platform::CGPDFPage> page);
  void setThumbViewDelegate(ThumbViewDelegate* delegate) { thumbViewDelegate_ = delegate; }
  const std::shared_ptr<platform::UITapGestureRecognizer>& singleTap() const { return singleTap_; }
  void handleSingleTap();

 private:
  void viewInit();

  std::shared_ptr<ThumbPDFPageView> pdfPageView_;
  std::shared_ptr<platform::UILabel> pageIndexLabel_;
  bool isSelected_ = false;
  int pageIndex_;
  std::shared_ptr<platform::CGPDFPage> page_;
  // Not held: the strip that made the tile outlives it.
  ThumbViewDelegate* thumbViewDelegate_ = nullptr;
  std::shared_ptr<platform::UITapGestureRecognizer> singleTap_;
};
