/*
 * Shows a file as a column of page images in a scroll view. reloadData() takes the current item
 * from the data source, has it turned into a PDF on a background queue and comes back to the main
 * queue, where showPDF() draws the pages and layoutPages() places them. A load ends in finish(),
 * which tells the delegate, unless a newer reload has replaced it; generation_ tells the two
 * apart.
 */
#include "platform/ui/QLPreviewController.h"

#include <algorithm>
#include <filesystem>

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGPDFDocument.h"
#include "platform/graphics/CGPDFPage.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/QLDocumentConverter.h"
#include "platform/ui/UIScreen.h"

namespace platform {

namespace {

constexpr CGFloat kPageGap = 8;

// "Report.PDF" gives "pdf", and a name without an extension gives an empty string. The characters
// pass as unsigned because tolower() is undefined for negative values, which bytes of UTF-8 names
// can be.
std::string extensionOf(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  if (!extension.empty()) extension.erase(0, 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

}  // namespace

bool QLPreviewController::hasDocumentConverter() {
  return QLDocumentConverter::converterProgram().has_value();
}

bool QLPreviewController::canPreviewItem(const std::shared_ptr<NSURL>& item) {
  if (!item || !item->isFileURL()) return false;
  const std::string path = item->path().value_or("");
  std::error_code error;
  // With the error code a path that can't be looked at answers false instead of throwing. Folders
  // are turned down here too.
  if (!std::filesystem::is_regular_file(path, error)) return false;
  const std::string extension = extensionOf(path);
  if (extension == "pdf") return true;
  return QLDocumentConverter::convertsExtension(extension) && hasDocumentConverter();
}

void QLPreviewController::loadView() {
  auto view = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
  view->setBackgroundColor(UIColor::colorWithRed(0.9, 0.9, 0.92, 1));
  pagesView_ = std::make_shared<UIScrollView>();
  view->addSubview(pagesView_);
  setView(view);
}

void QLPreviewController::reloadData() {
  (void)view();
  // If reload 5 comes while 4 still converts, the result of 4 finds a different number and is
  // dropped, without a word to the delegate. The number is raised before the checks below, so that
  // an older result can't replace their failure either.
  const long generation = ++generation_;
  auto source = dataSource_.lock();
  std::shared_ptr<NSURL> item;
  if (source && currentIndex_ >= 0 && currentIndex_ < source->numberOfPreviewItemsInPreviewController(*this))
    item = source->previewControllerPreviewItemAtIndex(*this, currentIndex_);
  if (!canPreviewItem(item)) return finish(false);
  state_ = State::converting;
  const std::string path = item->path().value_or("");
  // Held weakly, so that a long conversion doesn't keep a dismissed controller alive.
  std::weak_ptr<QLPreviewController> weak = sharedAs<QLPreviewController>();
  DispatchQueue::global().async([weak, path, generation] {
    auto pdf = QLDocumentConverter::pdfForDocument(path);
    DispatchQueue::main().async([weak, pdf, generation] {
      auto self = weak.lock();
      if (!self || self->generation_ != generation) return;
      if (!pdf) return self->finish(false);
      self->showPDF(pdf->string());
    });
  });
}

void QLPreviewController::showPDF(const std::string& path) {
  auto url = NSURL::fileURLWithPath(path);
  auto document = CGPDFDocument::createWithURL(url.get());
  // Returns before the old pages are removed: a PDF that can't be opened leaves them in the view,
  // though the state becomes failed.
  if (!document || document->numberOfPages() == 0) return finish(false);
  for (auto& page : pageViews_) page->removeFromSuperview();
  pageViews_.clear();
  pageSizes_.clear();
  const CGFloat width = std::max<CGFloat>(1, view()->bounds().width() - 2 * kPageGap);
  for (size_t number = 1; number <= document->numberOfPages(); ++number) {
    auto page = document->page(number);
    if (!page) continue;
    const CGRect box = page->mediaBox();
    // Both this scale and the one in layoutPages() divide by the width, so a page without an area
    // is left out.
    if (box.width() <= 0 || box.height() <= 0) continue;
    // In a view 320 wide a page of 612 by 792 becomes 304 wide, at a scale of about 0.497, and
    // some 393 high.
    const CGFloat scale = width / box.width();
    const CGSize size{width, box.height() * scale};
    auto image = UIGraphicsImageWithDrawing(size, true, 0, [&](CGContext& context) {
      context.setFillColor(UIColor::whiteColor());
      context.fillRect({0, 0, size.width, size.height});
      // The white ground is filled before this, in the image's units. The shift comes after the
      // scale because it is in page units: it brings the media box's corner, which need not be at
      // 0, to the image's.
      context.scaleCTM(scale, scale);
      context.translateCTM(-box.minX(), -box.minY());
      page->drawInContext(context);
    });
    auto pageView = std::make_shared<UIImageView>(image);
    pagesView_->addSubview(pageView);
    pageViews_.push_back(pageView);
    // Kept in page units and in step with pageViews_, so that layoutPages() can work out the
    // heights for a new width without the document.
    pageSizes_.push_back({box.width(), box.height()});
  }
  if (pageViews_.empty()) return finish(false);
  shownPDF_ = path;
  layoutPages();
  finish(true);
}

void QLPreviewController::finish(bool shown) {
  // Set before the delegate is called, so that it finds the new state.
  state_ = shown ? State::shown : State::failed;
  if (auto delegate = delegate_.lock()) delegate->previewControllerDidShowItem(*this, shown);
}

void QLPreviewController::viewDidLayoutSubviews() {
  UIViewController::viewDidLayoutSubviews();
  layoutPages();
}

// Also runs at each layout of the view, with or without pages. A new width stretches the images
// already drawn. Two pages 400 high go to y 8 and 416, and the content ends at 824, a gap below
// the last.
void QLPreviewController::layoutPages() {
  if (!pagesView_) return;
  const CGRect area = view()->bounds();
  pagesView_->setFrame(area);
  const CGFloat width = std::max<CGFloat>(1, area.width() - 2 * kPageGap);
  CGFloat y = kPageGap;
  for (size_t i = 0; i < pageViews_.size(); ++i) {
    const CGFloat height = pageSizes_[i].height * width / pageSizes_[i].width;
    pageViews_[i]->setFrame({kPageGap, y, width, height});
    y += height + kPageGap;
  }
  pagesView_->setContentSize({area.width(), y});
}

QK_CLASS(QLPreviewController, UIViewController);

}  // namespace platform
