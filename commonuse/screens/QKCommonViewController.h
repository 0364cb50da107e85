/*
 * Declares a table screen that shows one of two data sources at a time, picked by a two-title
 * strip, and the two editions of it. The base class owns the strip, the bar buttons and the two
 * slots for the sources, but its own getters merely hand the slots back; the editions override
 * them to supply sources of their own kind. The red spot and the notice screen work the same way:
 * empty hooks in the base, filled in by the editions. The public edition adds a scan button and
 * takes the answers of the scan screens as their delegate.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/otp/QKScanCodeConfirmViewController.h"
#include "app/framework/QKMServiceProtocol.h"
#include "commonuse/screens/QKCommonDataSources.h"
#include "foundation/ui/QKViewControllerHelper.h"
#include "messages/scan/QKScanFailedViewController.h"
#include "platform/ui/UIBarButtonItem.h"
#include "server/api/QKUserContextClient.h"
#include "ui/widgets/QKBaseEditableTableViewController.h"
#include "ui/widgets/QKSegmentedView.h"

// The Common tab, the home screen's first tab, by this name.
class QKCommonViewControllerProtocol : public virtual QKMServiceProtocol {
  // The tests look the tab up through QKMediator by this very string, so the name here and the
  // string used there have to stay equal.
  QK_PROTOCOL_NAME(QKCommonViewControllerProtocol)
};

// The recently viewed files or the favourites, chosen by a two-title strip
// under the large title; the mine and notice buttons (and, in the public
// cloud, the QR scanner) in the bar. The pages' data sources do the
// loading. Main thread only.
class QKCommonViewController : public QKBaseEditableTableViewController,
                               public QKSegmentedViewDelegate,
                               public QKLargeNavigationBarFrameObserving,
                               public QKCommonViewControllerProtocol,
                               public virtual QKUserContextClient {
  QK_OBJECT(QKCommonViewController)

 public:
  // The same figure, negated, is written out as a literal in
  // refreshControlIgnoredScrollViewContentInsetTop, which does not follow a change made here.
  static constexpr double kSegmentedBarHeight = 44;

  virtual void initWithParams(const platform::Dictionary& params);
  // The base answers "Default"; each edition overrides this with its own name.
  std::string currentVersion() const override { return "Default"; }

  // Made once by the editions, on first use.
  virtual std::shared_ptr<QKCommonRecentDataSource> recentDataSource() { return recentDataSource_; }
  // Like the getter above, this makes nothing, so on a plain QKCommonViewController it gives null
  // until the slot is filled.
  virtual std::shared_ptr<QKCommonCollectionDataSource> collectDataSource() { return collectDataSource_; }

  double navigationBarHeiht() const { return navigationBarHeiht_; }
  const std::shared_ptr<QKSegmentedView>& segmentedView();
  const std::shared_ptr<platform::UIBarButtonItem>& noticeButtonItem();
  const std::shared_ptr<platform::UIBarButtonItem>& mineButtonItem();

  std::string navTitle() override;
  std::vector<std::shared_ptr<platform::UIBarButtonItem>> leftNavBarItems() override { return {mineButtonItem()}; }
  // The base offers the notice button alone; the public edition overrides this to put the scan
  // button after it.
  std::vector<std::shared_ptr<platform::UIBarButtonItem>> rightNavBarItems() override { return {noticeButtonItem()}; }
  bool refreshHeaderCompatibleWithLargeTitle() override { return true; }
  platform::CGFloat refreshControlIgnoredScrollViewContentInsetTop() override { return -44; }
  std::shared_ptr<platform::UIView> attechedContainerView() override { return view(); }
  platform::UIEdgeInsets emptySetContentInsets() override;
  // Goes together with the next override: style 0 to begin with, and no change of it on scrolling.
  long defaultNavigationBarShadowStyle() const override { return 0; }
  bool shouldChangeNavigationBarShadowStyleWhenScroll() const override { return false; }
  bool displayLargeTitle() const override { return true; }

  void segmentedViewDidSelectedItemAtIndex(QKSegmentedView&, long index, bool isTrigger) override;
  void qk_largeNavigationBarFrameChangedWithFrame(const platform::CGRect& frame) override;
  void noticeButtonTaped();
  void mineButtonTaped();
  // Does nothing here, like showNoticeView below; an edition that leaves either out loses that
  // feature without a compile error.
  virtual void refreshRedSpot() {}
  virtual void showNoticeView() {}
  void _refreshListData();

  void prepare() override;
  void placeSubViews() override;
  void viewDidLayoutSubviews() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

 protected:
  std::shared_ptr<platform::UITableView> makeTableView() override;
  // Takes the slot by reference, so an edition's getter can fill a base slot with its own Source
  // while callers see just Base.
  template <class Source, class Base>
  std::shared_ptr<Base> made(std::shared_ptr<Base>& slot);
  // The red spot on the notice button, or none.
  void showRedSpot(std::optional<long> value);

  // Typed by the common base classes. Code that needs an edition's own members, as the tests do,
  // has to cast the pointer down.
  std::shared_ptr<QKCommonRecentDataSource> recentDataSource_;
  std::shared_ptr<QKCommonCollectionDataSource> collectDataSource_;

 private:
  void layoutFrames();

  // Reads 96 until another height is stored.
  double navigationBarHeiht_ = 96;
  std::shared_ptr<QKSegmentedView> segmentedView_;
  std::shared_ptr<platform::UIBarButtonItem> noticeButtonItem_;
  std::shared_ptr<platform::UIBarButtonItem> mineButtonItem_;

 public:
  using QKUserContextClient::QKUserContextClient;
};

// Being the delegate of both the confirm and the failed-scan screen, the tab is where a scan
// continues after either of them.
class QKCommonViewControllerVersionPublic : public QKCommonViewController,
                                            public QKScanCodeConfirmViewControllerDelegate,
                                            public QKScanFailedViewControllerDelegate {
  QK_OBJECT(QKCommonViewControllerVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
  std::shared_ptr<QKCommonRecentDataSource> recentDataSource() override;
  std::shared_ptr<QKCommonCollectionDataSource> collectDataSource() override;
  const std::shared_ptr<platform::UIBarButtonItem>& scanButtonItem();
  // The order matters: the notice button comes first in the list, the scanner second.
  std::vector<std::shared_ptr<platform::UIBarButtonItem>> rightNavBarItems() override {
    return {noticeButtonItem(), scanButtonItem()};
  }

  void refreshRedSpot() override;
  void showNoticeView() override;
  void didReLogin() override;
  void scanButtonTaped();
  void _handleScanedCode(const std::string& text);
  // The code is optional, so a dismissal may arrive without one and has to be checked before use.
  void scanCodeConfirmViewControllerDidDismissedWithResult(QKScanCodeConfirmViewController&,
                                                           int64_t result,
                                                           const std::optional<std::string>& scanCode) override;
  void scanFailedViewController(QKScanFailedViewController&, long type) override;

 private:
  std::shared_ptr<platform::UIBarButtonItem> scanButtonItem_;

 public:
  // QKUserContextClient is a virtual base, so the most derived class must construct it itself; the
  // context passed through QKCommonViewController does not initialise it. A further subclass would
  // have to name it again.
  explicit QKCommonViewControllerVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommonViewController(context) {}
};

// Has no scanner, so it needs neither scan delegate and keeps the base's single right-hand button.
class QKCommonViewControllerVersionPrivate : public QKCommonViewController {
  QK_OBJECT(QKCommonViewControllerVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }
  std::shared_ptr<QKCommonRecentDataSource> recentDataSource() override;
  std::shared_ptr<QKCommonCollectionDataSource> collectDataSource() override;

  void refreshRedSpot() override;
  void showNoticeView() override;

 public:
  explicit QKCommonViewControllerVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommonViewController(context) {}
};
