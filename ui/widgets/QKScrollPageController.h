#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/widgets/QKScrollPageContentView.h"
#include "ui/widgets/QKScrollPageProtocols.h"
#include "ui/widgets/QKScrollPageSegmentView.h"
#include "ui/widgets/QKScrollPageStyle.h"

// Keeps a title bar and a paged content view in step: dragging the pages moves
// the titles with the drag, tapping a title moves the pages. Not a view
// controller: the children's views are only placed into the pages. Whoever
// shows the views keeps the controller; dispose() lets go of both views.
// Main thread only.
class QKScrollPageController : public platform::Object, public QKScrollPageContentViewDelegate {
  QK_OBJECT(QKScrollPageController)

 public:
  QKScrollPageController(std::shared_ptr<QKScrollPageStyle> style,
                         const std::shared_ptr<QKScrollPageControllerDataSource>& dataSource,
                         const std::shared_ptr<QKScrollPageControllerDelegate>& delegate);
  static std::shared_ptr<QKScrollPageController> scrollPageControllerWithStyle(
      std::shared_ptr<QKScrollPageStyle> style,
      const std::shared_ptr<QKScrollPageControllerDataSource>& dataSource,
      const std::shared_ptr<QKScrollPageControllerDelegate>& delegate);

  // Made by the first call; later calls ignore the frame.
  const std::shared_ptr<QKScrollPageSegmentView>& segmentViewWithFrame(const platform::CGRect& f);
  const std::shared_ptr<QKScrollPageContentView>& contentViewWithFrame(const platform::CGRect& f);

  void reloadData();
  // Changes nothing on screen unless titles and children match in number,
  // the index lies below it and both views exist.
  void reloadDataWithDefaultIndex(unsigned long index);
  void setContentViewCanScroll(bool canScroll);
  void scrollToIndex(unsigned long index, bool animated);
  void dispose();

  const std::shared_ptr<QKScrollPageStyle>& style() const { return style_; }
  const std::shared_ptr<QKScrollPageSegmentView>& segmentView() const { return segmentView_; }
  const std::shared_ptr<QKScrollPageContentView>& contentView() const { return contentView_; }
  const std::optional<std::vector<std::string>>& titles() const { return titles_; }
  const std::optional<std::vector<QKScrollPageChild>>& contentChildViewControllers() const {
    return children_;
  }
  void setDataSource(const std::shared_ptr<QKScrollPageControllerDataSource>& d) { dataSource_ = d; }
  void setDelegate(const std::shared_ptr<QKScrollPageControllerDelegate>& d) { delegate_ = d; }

  void scrollWithProgress(double progress, unsigned long from, unsigned long to) override;
  void scrolToIndex(unsigned long index) override;
  void generatedTitleView(QKScrollPageSegmentTitleView& view, unsigned long index) override;
  void childViewController(QKScrollPageControllerContentSubViewControllerDelegate& child,
                           unsigned long index) override;
  void scrollPageControllerChildViewControllerWillAppearForIndex(QKScrollPageController*,
                                                                 platform::Object&,
                                                                 unsigned long) override;
  void scrollPageControllerChildViewControllerDidAppearForIndex(QKScrollPageController*,
                                                                platform::Object&,
                                                                unsigned long) override;
  void scrollPageControllerChildViewControllerWillDisappearForIndex(QKScrollPageController*,
                                                                    platform::Object&,
                                                                    unsigned long) override;
  void scrollPageControllerChildViewControllerDidDisappearForIndex(QKScrollPageController*,
                                                                   platform::Object&,
                                                                   unsigned long) override;

 private:
  std::shared_ptr<QKScrollPageStyle> style_;
  std::weak_ptr<QKScrollPageControllerDataSource> dataSource_;
  std::weak_ptr<QKScrollPageControllerDelegate> delegate_;
  std::shared_ptr<QKScrollPageSegmentView> segmentView_;
  std::shared_ptr<QKScrollPageContentView> contentView_;
  std::optional<std::vector<std::string>> titles_;
  std::optional<std::vector<QKScrollPageChild>> children_;
};
