#pragma once

#include <memory>
#include <string>

#include "platform/graphics/CGPDFDocument.h"
#include "platform/ui/UITableView.h"
#include "preview/QKPDFOpening.h"
#include "preview/ThumbView.h"

class ThumbTableViewDelegate {
 public:
  virtual ~ThumbTableViewDelegate() = default;
  virtual void selectPageView(int /*pageNumber*/) {}
};

// The page strip of the older page-curl viewer: a table turned a quarter
// turn, one row per page, 53 points each; pages numbered from 1. It reads
// the file itself, off the main queue. Main thread only.
class ThumbTableView : public platform::UITableView,
                       public platform::UITableViewDataSource,
                       public platform::UITableViewDelegate,
                       public ThumbViewDelegate {
  QK_OBJECT(ThumbTableView)

 public:
  static constexpr platform::CGFloat kRowHeight = 53;
  static constexpr long kThumbTag = 20150730;
  static constexpr const char* kCellIdentifier = "ThumbTableViewCellKey";

  // Opens the file off the main queue; once it is open, its rows come and
  // page 1 is selected.
  static std::shared_ptr<ThumbTableView> initWithFilePath(const std::string& path,
                                                          const platform::CGRect& frame);
  // Takes an opened document; nothing is selected.
  static std::shared_ptr<ThumbTableView> initWithFilePath(
      std::shared_ptr<platform::CGPDFDocument> pdf,
      int pageCount,
      const platform::CGRect& frame);
  explicit ThumbTableView(const platform::CGRect& frame);

  std::shared_ptr<platform::CGPDFDocument> createPDFFromExistFile(const std::string& path);
  int pdfPageCount() const { return pdfPageCount_; }
  int currentSelectPageIndex() const { return currentSelectPageIndex_; }
  void setThumbTableViewDelegate(ThumbTableViewDelegate* delegate) {
    thumbTableViewDelegate_ = delegate;
  }
  const std::shared_ptr<platform::UIView>& headerSpace() const { return headerSpace_; }

  void scrollToRowAtIndex(int pageNumber);
  void selectThumbView(int pageNumber);
  void selectThumbViewDelegate(int pageNumber) override;

  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override {
    return pdfPageCount_;
  }
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath&) override {
    return kRowHeight;
  }

 private:
  // The document of the file; any thread.
  static std::shared_ptr<platform::CGPDFDocument> openPDF(const std::string& path);
  // Keeps the document and its page count; answers it when it has a page.
  std::shared_ptr<platform::CGPDFDocument> takePDF(std::shared_ptr<platform::CGPDFDocument> pdf);
  void viewInit();

  std::shared_ptr<platform::CGPDFDocument> pdf_;
  int pdfPageCount_ = 0;
  int currentSelectPageIndex_ = 0;
  ThumbTableViewDelegate* thumbTableViewDelegate_ = nullptr;
  std::shared_ptr<platform::UIView> headerSpace_;
  QKPDFOpening opening_;
};
