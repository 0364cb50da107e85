#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSURL.h"
#include "platform/pdf/PDFView.h"
#include "platform/ui/UIViewController.h"

namespace platform {

class QLPreviewController;

class QLPreviewControllerDataSource {
 public:
  virtual ~QLPreviewControllerDataSource() = default;
  virtual long numberOfPreviewItemsInPreviewController(QLPreviewController& controller) = 0;
  virtual std::shared_ptr<NSURL> previewControllerPreviewItemAtIndex(QLPreviewController& controller,
                                                                     long index) = 0;
};

// Every message is optional.
class QLPreviewControllerDelegate {
 public:
  virtual ~QLPreviewControllerDelegate() = default;
  // The current item is shown (its pages drawn) or could not be.
  virtual void previewControllerDidShowItem(QLPreviewController&, bool /*shown*/) {}
};

// Shows a document file: a PDF as it is, an office document through the
// desktop's converter (QLDocumentConverter), in a PDF view, page by page,
// fitted; converted and opened off the main queue. Main thread only.
class QLPreviewController : public UIViewController {
  QK_OBJECT(QLPreviewController)

 public:
  enum class State { empty, converting, shown, failed };

  // A local file this controller can show: a PDF, or a document of a type
  // the converter reads while the converter is there.
  static bool canPreviewItem(const std::shared_ptr<NSURL>& item);
  // Whether the office converter is installed.
  static bool hasDocumentConverter();

  void setDataSource(const std::shared_ptr<QLPreviewControllerDataSource>& source) { dataSource_ = source; }
  void setDelegate(const std::shared_ptr<QLPreviewControllerDelegate>& delegate) { delegate_ = delegate; }
  long currentPreviewItemIndex() const { return currentIndex_; }
  void setCurrentPreviewItemIndex(long index) { currentIndex_ = index; }

  // Asks the data source again and shows the current item.
  void reloadData();
  State state() const { return state_; }
  // The PDF shown; none before.
  const std::optional<std::string>& shownPDFPath() const { return shownPDF_; }
  size_t numberOfPages() const { return pdfView_ && pdfView_->document() ? pdfView_->document()->pageCount() : 0; }
  const std::shared_ptr<PDFView>& pdfView() const { return pdfView_; }

  void loadView() override;
  void viewDidLayoutSubviews() override;

 private:
  void showPDF(const std::string& path, std::shared_ptr<PDFDocument> document);
  void finish(bool shown);

  std::weak_ptr<QLPreviewControllerDataSource> dataSource_;
  std::weak_ptr<QLPreviewControllerDelegate> delegate_;
  long currentIndex_ = 0;
  // Bumped on every reload, so that an older conversion's end is dropped.
  long generation_ = 0;
  State state_ = State::empty;
  std::optional<std::string> shownPDF_;
  std::shared_ptr<PDFView> pdfView_;
};

}  // namespace platform
