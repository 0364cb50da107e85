/*
 * Declares a screen that is its own data source and delegate for the scroll pages, the pages'
 * reports and the bottom tool bar, so the three kinds of callback meet in one object and share its
 * state. That state is chiefly the editing flag and the pointer to the current page, and
 * isCurrent() matches a reporting page against that pointer. Cancelling from the navigation bar
 * goes through setEditing(), the same entry an outside caller uses. Two subclasses at the end
 * differ from the base in the version string they answer.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/framework/QKMServiceProtocol.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIBarButtonItem.h"
#include "server/api/QKUserContextClient.h"
#include "transfer/screens/lists/QKTransmissionListPage.h"
#include "ui/screens/QKBaseLoadingViewController.h"
#include "ui/screens/QKBottomToolBar.h"
#include "ui/widgets/QKScrollPageContentView.h"
#include "ui/widgets/QKScrollPageController.h"
#include "ui/widgets/QKScrollPageSegmentView.h"

// The older transfer container, registered by this name; nothing opens it.
class QKTransmissionVCServiceProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKTransmissionVCServiceProtocol)
};

// The older form of the transfer screen: the download and the upload page
// under a two-title bar, an edit mode driven from the navigation bar and
// one bottom tool bar for both pages. It enters edit mode only when its
// current page reports that its table is selecting. Main thread only.
class QKTransmissionViewController : public QKBaseLoadingViewController,
                                     public QKScrollPageControllerDataSource,
                                     public QKScrollPageControllerDelegate,
                                     public QKTransmissionViewControllerDelegate,
                                     public QKBottomToolBarDataSource,
                                     public QKBottomToolBarDelegate,
                                     public QKTransmissionVCServiceProtocol,
                                     public virtual QKUserContextClient {
  QK_OBJECT(QKTransmissionViewController)

 public:
  static constexpr const char* kFileUploadedNotification = "QKTransmissionFileUploadedNotificationName";

  ~QKTransmissionViewController() override;
  // The constructors take just the user context, so the parameters of one opening arrive here,
  // after construction.
  virtual void initWithParams(const platform::Dictionary& params);
  // The two subclasses below override this and nothing else; a plain instance of this class
  // answers "Default".
  std::string currentVersion() const override { return "Default"; }

  // These accessors return references to shared pointers, not copies. Code that needs one of the
  // objects beyond the controller's life must copy the pointer.
  const std::shared_ptr<QKScrollPageController>& pageView();
  const std::shared_ptr<QKScrollPageSegmentView>& segmentView();
  const std::shared_ptr<QKScrollPageContentView>& contentView();
  const std::shared_ptr<platform::UIBarButtonItem>& selectButton();
  const std::shared_ptr<platform::UIBarButtonItem>& cancelEditButton();
  const std::shared_ptr<platform::UIBarButtonItem>& editButton();
  const std::shared_ptr<QKBottomToolBar>& bottomToolBar();
  const std::shared_ptr<QKTransmissionDownloadViewController>& downloadViewController();
  const std::shared_ptr<QKTransmissionUploadViewController>& uploadViewController();
  // Starts out null, so a caller that can run before a page has become current has to check it.
  const std::shared_ptr<QKTransmissionListPage>& currentSubViewController() const { return currentSubViewController_; }

  bool isEditing() const { return editing_; }
  void setEditing(bool editing);

  void editButtonTaped();
  // Leaves editing by way of setEditing(), so a cancel and a programmatic end of the mode share
  // one path.
  void cancelButtonTaped() { setEditing(false); }
  void selectButtonTaped();
  void didReceiveLocalNotificationWindowTapedNotification(const platform::NSNotification& note);
  void didReceiveFileUploadedNotification(const platform::NSNotification&) {}

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  // Portrait only.
  bool shouldAutorotate() const override { return false; }
  platform::UIInterfaceOrientationMask supportedInterfaceOrientations() const override {
    return platform::UIInterfaceOrientationMaskPortrait;
  }
  // UIKit requires the preferred orientation to be contained in the supported mask above. Change
  // the two together, or presenting the screen raises an exception.
  platform::UIInterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return platform::UIInterfaceOrientation::Portrait;
  }
  void viewDidLayoutSubviews() override;

  // The pages.
  unsigned long numberOfChildViewControllers() override { return 2; }
  // numberOfChildViewControllers() answers a fixed two. A further page means changing that count
  // together with this list and the titles.
  std::optional<std::vector<QKScrollPageChild>> childViewControllersOfContentView() override;
  std::optional<std::vector<std::string>> titlesOfSegmentView() override;
  // The child arrives as a plain object reference; pageOf() is what leads from it to a shared list
  // page.
  void scrollPageControllerChildViewControllerWillAppearForIndex(QKScrollPageController*, platform::Object& child,
                                                                 unsigned long index) override;
  void scrollPageControllerChildViewControllerDidAppearForIndex(QKScrollPageController*, platform::Object& child,
                                                                unsigned long index) override;

  // The pages' reports; a page that is not the current one is not heard.
  void subViewControllerDidSelectedItemsChanged(QKTransmissionListPage& page,
                                                const std::vector<platform::ObjectPtr>& items) override;
  void subViewControllerDidEditStateChanged(QKTransmissionListPage& page, bool editing) override;
  void subViewControllerDidSelectedStateChanged(QKTransmissionListPage& page, unsigned long state) override;
  void subViewControllerDidEditableChange(QKTransmissionListPage& page, bool editable) override;
  void didBottomBarReloadedAtSubViewController(QKTransmissionListPage& page) override;

  // The bottom tool bar.
  long numberOfItemsAtBottomToolBar(QKBottomToolBar&) override;
  std::shared_ptr<QKBottomToolBarItem> bottomToolBarItemAtIndex(QKBottomToolBar&, long index) override;
  void bottomToolBarTapItem(QKBottomToolBar&, const std::shared_ptr<QKBottomToolBarItem>& item, long index) override;

 private:
  // Compares addresses, not contents. While no page is current the stored pointer is null, which
  // equals no page's address, so every page then counts as not current.
  bool isCurrent(const QKTransmissionListPage& page) const { return currentSubViewController_.get() == &page; }
  std::shared_ptr<QKTransmissionListPage> pageOf(platform::Object& child);
  void _reloadTitleWithSelectedItems(const std::vector<platform::ObjectPtr>& items);
  void _reloadSelectButtonWithState(unsigned long state);
  void placeSubViews();
  double contentHeight() const;

  // Editing starts switched off, to match a screen that has no current page yet.
  bool editing_ = false;
  std::shared_ptr<QKScrollPageController> pageView_;
  std::shared_ptr<QKScrollPageSegmentView> segmentView_;
  std::shared_ptr<QKScrollPageContentView> contentView_;
  std::shared_ptr<platform::UIBarButtonItem> selectButton_;
  std::shared_ptr<platform::UIBarButtonItem> cancelEditButton_;
  std::shared_ptr<platform::UIBarButtonItem> editButton_;
  std::shared_ptr<QKBottomToolBar> bottomToolBar_;
  std::shared_ptr<QKTransmissionDownloadViewController> downloadViewController_;
  std::shared_ptr<QKTransmissionUploadViewController> uploadViewController_;
  // Shares ownership of the page, so the page that isCurrent() compares against cannot be freed
  // while it is stored here.
  std::shared_ptr<QKTransmissionListPage> currentSubViewController_;

 public:
  using QKUserContextClient::QKUserContextClient;
};

// Adds no state or behaviour beyond its version string, so a change to the base class reaches this
// version as well.
class QKTransmissionViewControllerVersionPublic : public QKTransmissionViewController {
  QK_OBJECT(QKTransmissionViewControllerVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }

 public:
  // QKUserContextClient is a virtual base, so the most derived class has to construct it. The
  // context is therefore passed twice: once to that base directly and once to the controller,
  // whose own initialisation of the base is skipped.
  explicit QKTransmissionViewControllerVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKTransmissionViewController(context) {}
};

class QKTransmissionViewControllerVersionPrivate : public QKTransmissionViewController {
  QK_OBJECT(QKTransmissionViewControllerVersionPrivate)

 public:
  // Together with the constructor this is the whole difference from the base; the string is what
  // tells the versions apart.
  std::string currentVersion() const override { return "VersionPrivate"; }

 public:
  // Names the virtual base first for the same reason as the public version: without that entry the
  // context would not reach QKUserContextClient.
  explicit QKTransmissionViewControllerVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKTransmissionViewController(context) {}
};
