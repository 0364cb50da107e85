/*
 * Declares the transfer screen, the protocol it is known by and its two editions. The screen holds
 * the segmented bar, the bar heights and one slot for each list's data source; an edition decides
 * only which classes fill the slots, through two virtual getters. Both slots can stay filled at
 * once, and switching lists just changes which of them the table uses.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/framework/QKMServiceProtocol.h"
#include "foundation/ui/QKViewControllerHelper.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIBarButtonItem.h"
#include "server/api/QKUserContextClient.h"
#include "transfer/screens/lists/QKFileTransmissionDownloadDataSource.h"
#include "transfer/screens/lists/QKFileTransmissionUploadDataSource.h"
#include "ui/widgets/QKBaseEditableTableViewController.h"
#include "ui/widgets/QKSegmentedView.h"

// The transfer screen, the home screen's third tab, by this name.
class QKFileTransmissionViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKFileTransmissionViewControllerProtocol)
};

// The download list or the upload list, chosen by a two-title bar that
// floats under the large-title navigation bar. The lists' data sources do
// all the work; the editions make them. Main thread only.
class QKFileTransmissionViewController : public QKBaseEditableTableViewController,
                                         public QKSegmentedViewDelegate,
                                         public QKLargeNavigationBarFrameObserving,
                                         public QKFileTransmissionViewControllerProtocol,
                                         public virtual QKUserContextClient {
  QK_OBJECT(QKFileTransmissionViewController)

 public:
  // Posted, with the message's user info, when the user opens a local
  // notification.
  static constexpr const char* kLocalNotificationWindowTapedNotification =
      "kQKNotificationLocalNotificationWindowTaped";
  // One height for the bar's frame, the table's empty header, the scroll indicator's inset and the
  // empty state. These have to agree, or rows would slip under the bar or leave a gap.
  static constexpr double kSegmentedBarHeight = 44;

  explicit QKFileTransmissionViewController(std::shared_ptr<const QKUserContext> context);
  ~QKFileTransmissionViewController() override;

  // Starts listening for opened notifications. Call it on an object held by a shared pointer, and
  // once, since each call adds an observer.
  virtual void initWithParams(const platform::Dictionary& params);
  std::string currentVersion() const override { return "Default"; }

  // The base answers what is stored; the editions make them on first use.
  virtual std::shared_ptr<QKFileTransmissionDownloadDataSource> downloadDataSource() { return downloadDataSource_; }
  // Null in this class unless a subclass has filled the slot, so callers have to check.
  virtual std::shared_ptr<QKFileTransmissionUploadDataSource> uploadDataSoure() { return uploadDataSoure_; }

  double navigationBarHeiht() const { return navigationBarHeiht_; }
  // Made on first call, as is mineButtonItem(); later calls return the same object.
  const std::shared_ptr<QKSegmentedView>& segmentedView();
  const std::shared_ptr<platform::UIBarButtonItem>& mineButtonItem();

  std::string navTitle() override;
  std::vector<std::shared_ptr<platform::UIBarButtonItem>> leftNavBarItems() override;
  std::vector<std::shared_ptr<platform::UIBarButtonItem>> rightNavBarItems() override;
  platform::CGFloat refreshControlIgnoredScrollViewContentInsetTop() override { return -44; }
  std::shared_ptr<platform::UIView> attechedContainerView() override { return view(); }
  // The sum of the navigation bar, the segmented bar and the status bar, worked out at each call.
  platform::UIEdgeInsets emptySetContentInsets() override;
  long defaultNavigationBarShadowStyle() const override { return 0; }
  bool shouldChangeNavigationBarShadowStyleWhenScroll() const override { return false; }
  bool displayLargeTitle() const override { return true; }

  void segmentedViewDidSelectedItemAtIndex(QKSegmentedView&, long index, bool isTrigger) override;
  // Switches to the list named by the notification's action if the notification comes from the
  // transfer module.
  void didReceiveLocalNotificationWindowTapedNotification(const platform::NSNotification& note);
  void mineButtonTaped();
  // The source of navigationBarHeiht_ after the start; each report lays out the bar and the table
  // again.
  void qk_largeNavigationBarFrameChangedWithFrame(const platform::CGRect& frame) override;

  void prepare() override;
  void placeSubViews() override;
  void viewDidLayoutSubviews() override;
  void viewDidAppear(bool animated) override;

 protected:
  std::shared_ptr<platform::UITableView> makeTableView() override;
  // The editions' data sources, made once and given the table's cells.
  template <class Source>
  std::shared_ptr<Source> made(std::shared_ptr<Source>& slot);

  // Typed by the common base, so the screen can use it without knowing the edition. Empty until
  // the edition's getter is first called.
  std::shared_ptr<QKFileTransmissionDownloadDataSource> downloadDataSource_;
  std::shared_ptr<QKFileTransmissionUploadDataSource> uploadDataSoure_;

 private:
  double statusBarHeight() const;
  void layoutFrames();

  // Holds until the navigation bar first reports its frame; initWithParams sets the same value
  // again.
  double navigationBarHeiht_ = 96;
  // The part of the table's top inset that this screen has added so far. It must change together
  // with the inset itself: if the two drift apart, the next difference in layoutFrames puts the
  // rows in the wrong place.
  double barInset_ = 0;
  std::shared_ptr<QKSegmentedView> segmentedView_;
  std::shared_ptr<platform::UIBarButtonItem> mineButtonItem_;
};

// Differs from the base in its version name and in the data source classes its getters build.
class QKFileTransmissionViewControllerVersionPublic : public QKFileTransmissionViewController {
  QK_OBJECT(QKFileTransmissionViewControllerVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
  // Builds the source on the first call, which also registers its cells with the table; later
  // calls return the same one.
  std::shared_ptr<QKFileTransmissionDownloadDataSource> downloadDataSource() override;
  std::shared_ptr<QKFileTransmissionUploadDataSource> uploadDataSoure() override;

 public:
  // Names the virtual base QKUserContextClient itself, because the initializer in the parent's
  // constructor is skipped when an edition is built.
  explicit QKFileTransmissionViewControllerVersionPublic(
      std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileTransmissionViewController(context) {}
};

// The counterpart with the VersionPrivate data sources. The two editions are siblings, so a change
// to one getter does not reach the other.
class QKFileTransmissionViewControllerVersionPrivate : public QKFileTransmissionViewController {
  QK_OBJECT(QKFileTransmissionViewControllerVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }
  std::shared_ptr<QKFileTransmissionDownloadDataSource> downloadDataSource() override;
  std::shared_ptr<QKFileTransmissionUploadDataSource> uploadDataSoure() override;

 public:
  // Copies the context to both bases; the parent moves only its own copy.
  explicit QKFileTransmissionViewControllerVersionPrivate(
      std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileTransmissionViewController(context) {}
};
