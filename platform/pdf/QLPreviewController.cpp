/*
 * Turns the data source's current item into pages in a PDF view. reloadData checks the item on the
 * main thread, has it converted and opened on a global queue, then returns to the main queue,
 * where showPDF or finish sets the state and tells the delegate. The generation number ties each
 * result to the reload that asked for it.
 */
#include "platform/pdf/QLPreviewController.h"

#include <algorithm>
#include <filesystem>

#include "platform/foundation/Dispatch.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/QLDocumentConverter.h"
#include "platform/ui/UIScreen.h"

namespace platform {

namespace {

std::string extensionOf(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // The extension comes with its dot: "Report.PDF" gives ".PDF", then "PDF", and "pdf" after
  // lowering.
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
  // With an error code, a path that can't be examined counts as no file instead of throwing.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  const std::string extension = extensionOf(path);
  if (extension == "pdf") return true;
  return QLDocumentConverter::convertsExtension(extension) && hasDocumentConverter();
}

void QLPreviewController::loadView() {
  auto view = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
  view->setBackgroundColor(UIColor::colorWithRed(0.9, 0.9, 0.92, 1));
  pdfView_ = std::make_shared<PDFView>(view->bounds());
  pdfView_->usePageViewController(true);
  pdfView_->setDisplayDirection(PDFDisplayDirection::Horizontal);
  pdfView_->setAutoScales(true);
  view->addSubview(pdfView_);
  setView(view);
}

void QLPreviewController::reloadData() {
  (void)view();
  // Counted before the item is checked, so even a reload that fails at once outdates a running
  // conversion: once this is 2, the result of reload 1 is dropped.
  const long generation = ++generation_;
  auto source = dataSource_.lock();
  std::shared_ptr<NSURL> item;
  // With no source or an index outside 0 to count - 1, item stays null, which canPreviewItem
  // refuses.
  if (source && currentIndex_ >= 0 && currentIndex_ < source->numberOfPreviewItemsInPreviewController(*this))
    item = source->previewControllerPreviewItemAtIndex(*this, currentIndex_);
  // This failure reaches the delegate before reloadData returns; later ones arrive through the
  // main queue.
  if (!canPreviewItem(item)) return finish(false);
  state_ = State::converting;
  const std::string path = item->path().value_or("");
  std::weak_ptr<QLPreviewController> weak = sharedAs<QLPreviewController>();
  // Converted and opened off the main queue: either may take seconds.
  DispatchQueue::global().async([weak, path, generation] {
    auto pdf = QLDocumentConverter::pdfForDocument(path);
    auto document = pdf ? PDFDocument::initWithURL(NSURL::fileURLWithPath(pdf->string())) : nullptr;
    DispatchQueue::main().async([weak, pdf, document, generation] {
      auto self = weak.lock();
      if (!self || self->generation_ != generation) return;
      if (!pdf) return self->finish(false);
      self->showPDF(pdf->string(), document);
    });
  });
}

void QLPreviewController::showPDF(const std::string& path, std::shared_ptr<PDFDocument> document) {
  // A converted file is never locked; one that came locked shows nothing.
  if (!document || document->pageCount() == 0) return finish(false);
  pdfView_->setDocument(std::move(document));
  shownPDF_ = path;
  finish(true);
}

// The state is set first, so a delegate that reads it during the message sees the new one.
void QLPreviewController::finish(bool shown) {
  state_ = shown ? State::shown : State::failed;
  if (auto delegate = delegate_.lock()) delegate->previewControllerDidShowItem(*this, shown);
}

void QLPreviewController::viewDidLayoutSubviews() {
  UIViewController::viewDidLayoutSubviews();
  if (pdfView_) pdfView_->setFrame(view()->bounds());
}

QK_CLASS(QLPreviewController, UIViewController);

}  // namespace platform
