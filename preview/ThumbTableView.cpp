/*
 * Shows a PDF's page thumbnails as the rows of a table that is displayed turned on its side. One
 * factory opens a file off the main queue and sets the strip up when the document arrives; the
 * other takes an open document and does so at once. In both, the document and page count must be
 * stored before viewInit, which sizes the header from the count and loads the rows. Page numbers
 * start at 1 and rows at 0, and currentSelectPageIndex_ holds the selected page for rows that are
 * filled later.
 */
#include "preview/ThumbTableView.h"

#include <cmath>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/CGPDFPage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UITableViewCell.h"

QK_CLASS(ThumbTableView, platform::UITableView);

ThumbTableView::ThumbTableView(const platform::CGRect& frame) : UITableView(frame) {}

std::shared_ptr<ThumbTableView> ThumbTableView::initWithFilePath(const std::string& path,
                                                                 const platform::CGRect& frame) {
  auto strip = std::make_shared<ThumbTableView>(frame);
  // Opened off the main queue: the strip has no rows until the document came.
  std::weak_ptr<ThumbTableView> weak = strip;
  // The path is copied into the opener, which may run after this call has returned. The weak
  // reference lets the strip go while the file is still being opened, and the document is then
  // dropped.
  strip->opening_.open([path] { return openPDF(path); },
                       [weak](std::shared_ptr<platform::CGPDFDocument> pdf) {
                         auto self = weak.lock();
                         if (!self) return;
                         (void)self->takePDF(std::move(pdf));
                         // viewInit uses the count that takePDF has just stored, and
                         // selectThumbView works on the rows on show, so it follows the reload.
                         self->viewInit();
                         self->selectThumbView(1);
                       });
  return strip;
}

std::shared_ptr<ThumbTableView> ThumbTableView::initWithFilePath(
    std::shared_ptr<platform::CGPDFDocument> pdf,
    int pageCount,
    const platform::CGRect& frame) {
  auto strip = std::make_shared<ThumbTableView>(frame);
  strip->pdf_ = std::move(pdf);
  // The caller's count holds only together with a document: 12 pages with a null document still
  // give 0 rows.
  strip->pdfPageCount_ = strip->pdf_ ? pageCount : 0;
  strip->viewInit();
  return strip;
}

std::shared_ptr<platform::CGPDFDocument> ThumbTableView::openPDF(const std::string& path) {
  return platform::CGPDFDocument::createWithURL(platform::NSURL::fileURLWithPath(path).get());
}

std::shared_ptr<platform::CGPDFDocument> ThumbTableView::createPDFFromExistFile(
    const std::string& path) {
  return takePDF(openPDF(path));
}

std::shared_ptr<platform::CGPDFDocument> ThumbTableView::takePDF(
    std::shared_ptr<platform::CGPDFDocument> pdf) {
  pdf_ = std::move(pdf);
  pdfPageCount_ = pdf_ ? static_cast<int>(pdf_->numberOfPages()) : 0;
  // A document without pages stays in pdf_ but is answered as null, so the caller sees one result
  // for a file that did not open and for an empty one.
  return pdfPageCount_ > 0 ? pdf_ : nullptr;
}

void ThumbTableView::viewInit() {
  setBackgroundColor(platform::UIColor::colorWithWhite(0.33, 0.1));
  setShowsHorizontalScrollIndicator(false);
  setShowsVerticalScrollIndicator(false);
  setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  setAllowsSelection(false);
  const platform::CGFloat width = frame().width();
  // The rows are measured against the width because the strip is shown turned. When they fall
  // short of it, an empty header moves them towards the middle: rows of 200 in a width of 320 get
  // a header of (320 - 200) / 2 - 10 = 50.
  if (pdfPageCount_ * kRowHeight < width) {
    headerSpace_ = std::make_shared<platform::UIView>(
        platform::CGRect{0, 0, width, (width - pdfPageCount_ * kRowHeight) / 2 - 10});
    setTableHeaderView(headerSpace_);
  }
  setDataSource(sharedAs<ThumbTableView>());
  setDelegate(sharedAs<ThumbTableView>());
  reloadData();
}

std::shared_ptr<platform::UITableViewCell> ThumbTableView::tableViewCellForRowAtIndexPath(
    platform::UITableView& table,
    const platform::NSIndexPath& path) {
  auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
  // Only what is the same for all rows is set here; the page, its number and its selection are set
  // below, for new and reused cells alike.
  if (!cell) {
    cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default,
                                                       kCellIdentifier);
    cell->setBackgroundColor(platform::UIColor::clearColor());
    auto thumb = std::make_shared<ThumbView>(static_cast<int>(path.row + 1), nullptr,
                                             platform::CGRect{10, 6, 38, 62});
    thumb->setThumbViewDelegate(this);
    thumb->setTag(kThumbTag);
    // Upright in the turned strip.
    thumb->setTransform(platform::CGAffineTransformMakeRotation(M_PI / 2));
    cell->contentView()->addSubview(thumb);
  }
  for (const auto& view : cell->contentView()->subviews()) {
    auto thumb = std::dynamic_pointer_cast<ThumbView>(view);
    if (!thumb || thumb->tag() != kThumbTag) continue;
    // Row 4 shows page 5. The selected look is taken from the stored number, so a reused cell
    // loses that of its former page.
    const int number = static_cast<int>(path.row + 1);
    thumb->setIsSelected(currentSelectPageIndex_ == number);
    thumb->setPageIndex(number);
    thumb->setPage(pdf_ ? pdf_->page(static_cast<size_t>(number)) : nullptr);
  }
  return cell;
}

void ThumbTableView::selectThumbView(int pageNumber) {
  for (const auto& cell : visibleCells()) {
    for (const auto& view : cell->contentView()->subviews()) {
      auto thumb = std::dynamic_pointer_cast<ThumbView>(view);
      if (!thumb) continue;
      thumb->setIsSelected(thumb->pageIndex() == pageNumber);
      // The stored number moves only when a row on show carries the page.
      if (thumb->pageIndex() == pageNumber) currentSelectPageIndex_ = pageNumber;
    }
  }
}

void ThumbTableView::scrollToRowAtIndex(int pageNumber) {
  // Keeps page 0, numbers past the end and a strip without pages from becoming an index path with
  // no row.
  if (pageNumber < 1 || pageNumber > pdfPageCount_) return;
  scrollToRowAtIndexPath(platform::NSIndexPath::indexPathForRow(pageNumber - 1, 0),
                         platform::UITableViewScrollPosition::Middle, true);
  // Marks the page at once if its row is already on show; the delayed call below repeats this
  // after the animated scroll has had time to bring it in.
  selectThumbView(pageNumber);
  // Rows that only came into view through the scroll.
  std::weak_ptr<ThumbTableView> weak = sharedAs<ThumbTableView>();
  platform::DispatchQueue::main().after(std::chrono::milliseconds(300), [weak, pageNumber] {
    if (auto self = weak.lock()) self->selectThumbView(pageNumber);
  });
}

void ThumbTableView::selectThumbViewDelegate(int pageNumber) {
  // Called by a thumb with its own page number. It stores the number and passes it on but repaints
  // nothing; the other thumbs change in selectThumbView or when their rows are filled again.
  currentSelectPageIndex_ = pageNumber;
  if (thumbTableViewDelegate_) thumbTableViewDelegate_->selectPageView(pageNumber);
}
