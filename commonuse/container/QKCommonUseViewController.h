/*
 * Splits a two-page screen into a shared base and two variants. The base owns the page view, the
 * selection controls and the pointer to the page shown; the variants fill its virtual hooks with
 * pages, bar buttons and badge requests. On its own the base returns no pages and its hooks are
 * empty. Views and buttons are made by their getters on first use, so code should go through the
 * getter and not the member, except in a destructor.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/otp/QKScanCodeConfirmViewController.h"
#include "commonuse/container/QKCommonUseSubViewControllerProtocol.h"
#include "messages/scan/QKScanFailedViewController.h"
#include "platform/foundation/Value.h"
#include "platform/scan/QRCodeReaderViewController.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIDocumentInteractionController.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseBackViewController.h"
#include "ui/screens/QKBottomToolBar.h"
#include "ui/widgets/QKScrollPageController.h"
#include "ui/widgets/QKSelectionModeControls.h"

// The common-use container: "Recently Viewed" and "Collection" as two
// pages under a title strip (paging by swipe off), an edit mode whose
// title, select button and tool bar follow the page shown, and the notice
// button. Registered for callers by name; no screen of the app opens it.
// Main thread only.
class QKCommonUseViewController : public QKBaseBackViewController,
                                  public QKScrollPageControllerDataSource,
                                  public QKScrollPageControllerDelegate,
                                  public QKCommonUseSubViewControllerDelegate,
                                  public QKBottomToolBarDataSource,
                                  public QKBottomToolBarDelegate,
                                  public platform::UIDocumentInteractionControllerDelegate,
                                  public QKCommonUseViewControllerProtocol,
                                  public virtual QKUserContextClient {
  QK_OBJECT(QKCommonUseViewController)

 public:
  // Height of the title strip; the pages get what is left of the view below it.
  static constexpr double kSegmentHeight = 44;

  ~QKCommonUseViewController() override;
  // Takes nothing from the dictionary: pages and bars are set up in prepare(), once the view
  // loads.
  void initWithParams(const platform::Dictionary&) {}
  // The three classes share one protocol, and this string tells them apart.
  std::string currentVersion() const override { return "Default"; }

  const std::shared_ptr<QKScrollPageController>& pageView();
  // Comes from pageView(), as contentView() does, so asking for either one makes the page
  // controller too.
  const std::shared_ptr<QKScrollPageSegmentView>& segmentView();
  const std::shared_ptr<QKScrollPageContentView>& contentView();
  const std::shared_ptr<QKBottomToolBar>& bottomToolBar();
  const std::shared_ptr<platform::UIBarButtonItem>& selectButton();
  const std::shared_ptr<platform::UIBarButtonItem>& cancelEditButton();
  const std::shared_ptr<platform::UIBarButtonItem>& noticeButtonItem();
  const std::shared_ptr<platform::UIDocumentInteractionController>& documentViewController();

  bool isEditing() const { return editing_; }
  // Turning it on changes only the bars, because the mode begins with the page's own report.
  // Turning it off also clears the page's selection and ends the page's edit mode.
  virtual void setEditing(bool editing);
  // Null until a page has appeared, and also when the page shown doesn't implement the sub-page
  // protocol.
  QKCommonUseSubViewControllerProtocol* currentSubViewController() const { return current_; }
  bool isDefaultRecent() const { return isDefaultRecent_; }

  // The two pages, from the service container on first use; none in the
  // base class.
  virtual std::shared_ptr<platform::UIViewController> recentViewController() { return nullptr; }
  // An override must give the same object on each call, as the count and the list of children ask
  // for it separately.
  virtual std::shared_ptr<platform::UIViewController> collectionViewController() { return nullptr; }

  void selectButtonTaped();
  void cancelButtonTaped();
  virtual void noticeButtonTaped() {}
  // Stays empty in the private variant, which has no scan button.
  virtual void scanButtonTaped() {}
  // Called on each viewWillAppear(); a variant hands the reply to showRedSpot().
  virtual void refreshRedSpot() {}
  // The selection controls' names for the two buttons.
  void checkAllButtonTaped() { selectButtonTaped(); }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  // Called from viewDidLoad(). An override calls this one first and then reloads the page view,
  // which the base leaves to it.
  virtual void prepare();
  void placeSubViews();

  // Paging.
  unsigned long numberOfChildViewControllers() override;
  std::optional<std::vector<QKScrollPageChild>> childViewControllersOfContentView() override;
  std::optional<std::vector<std::string>> titlesOfSegmentView() override;
  void scrollPageControllerChildViewControllerWillAppearForIndex(QKScrollPageController*, platform::Object& child,
                                                                 unsigned long index) override;
  void scrollPageControllerChildViewControllerDidAppearForIndex(QKScrollPageController*, platform::Object& child,
                                                                unsigned long index) override;

  // The pages' reports.
  void subViewControllerDidEditStateChanged(QKCommonUseSubViewControllerProtocol& page, bool editing) override;
  void subViewControllerDidSelectedStateChanged(QKCommonUseSubViewControllerProtocol& page,
                                                unsigned long state) override;
  void subViewControllerDidSelectedItemsChanged(QKCommonUseSubViewControllerProtocol& page,
                                                const std::vector<platform::ObjectPtr>& items) override;
  void didBottomBarReloadedAtSubViewController(QKCommonUseSubViewControllerProtocol& page) override;
  void subViewControllerDidOpenLocalFileWithPath(QKCommonUseSubViewControllerProtocol& page,
                                                 const std::string& path) override;

  // Tool bar.
  long numberOfItemsAtBottomToolBar(QKBottomToolBar&) override;
  std::shared_ptr<QKBottomToolBarItem> bottomToolBarItemAtIndex(QKBottomToolBar&, long index) override;
  void bottomToolBarTapItem(QKBottomToolBar&, const std::shared_ptr<QKBottomToolBarItem>& item, long index) override;

  std::shared_ptr<platform::UIViewController> documentInteractionControllerViewControllerForPreview(
      platform::UIDocumentInteractionController&) override;
  std::shared_ptr<platform::UIView> documentInteractionControllerViewForPreview(
      platform::UIDocumentInteractionController&) override;

 protected:
  // The bar outside edit mode.
  virtual void showBrowsingBarItems() {}
  // Null for an index other than 0 or 1.
  std::shared_ptr<platform::UIViewController> pageAt(unsigned long index);
  // Expects one of the pages kept in the slots, since only a raw pointer to it is stored.
  void setCurrentPage(platform::Object& child);
  // No value hides the badge, while 0 counts as a value and is passed on to it.
  void showRedSpot(std::optional<long> value);
  // Recorded when a page is about to appear.
  void recordPageEvent(unsigned long index);
  // The body is in the .cpp, so a variant that calls this has to be defined there as well.
  template <class Protocol>
  std::shared_ptr<platform::UIViewController> madePage(std::shared_ptr<platform::UIViewController>& slot);

 private:
  // Makes the controls on first use with a shared pointer to this screen, which a constructor
  // can't give yet.
  QKSelectionModeControls& selectionControls();

  std::shared_ptr<QKScrollPageController> pageView_;
  std::shared_ptr<QKScrollPageSegmentView> segmentView_;
  std::shared_ptr<QKScrollPageContentView> contentView_;
  // Empty until first needed; the destructor tests it for that reason.
  std::unique_ptr<QKSelectionModeControls> selectionControls_;
  std::shared_ptr<platform::UIBarButtonItem> noticeButtonItem_;
  std::shared_ptr<platform::UIDocumentInteractionController> documentViewController_;
  // Not owned: it points into a page held by one of the two slots below, so a slot must not be
  // emptied while its page is current.
  QKCommonUseSubViewControllerProtocol* current_ = nullptr;
  // The container's own state, compared with a page's report to tell a real change from an echo.
  bool editing_ = false;
  // True until the recent page first appears; that showing is not recorded as a click.
  bool isDefaultRecent_ = true;

 protected:
  // Filled by madePage() and then kept, so a page and its state outlast a change of tab.
  std::shared_ptr<platform::UIViewController> recentViewController_;
  std::shared_ptr<platform::UIViewController> collectionViewController_;

 public:
  using QKUserContextClient::QKUserContextClient;
};

// Adds a scan button, the code reader and the handling of its two follow-up screens, and switches
// the scan and notice buttons with the network.
class QKCommonUseViewControllerVersionPublic : public QKCommonUseViewController,
                                               public platform::QRCodeReaderDelegate,
                                               public QKScanCodeConfirmViewControllerDelegate,
                                               public QKScanFailedViewControllerDelegate {
  QK_OBJECT(QKCommonUseViewControllerVersionPublic)

 public:
  ~QKCommonUseViewControllerVersionPublic() override;
  std::string currentVersion() const override { return "VersionPublic"; }
  std::shared_ptr<platform::UIViewController> recentViewController() override;
  std::shared_ptr<platform::UIViewController> collectionViewController() override;
  const std::shared_ptr<platform::UIBarButtonItem>& scanButtonItem();
  // The reader on screen, if any.
  const std::shared_ptr<platform::QRCodeReaderViewController>& reader() const { return reader_; }

  void prepare() override;
  void noticeButtonTaped() override;
  void scanButtonTaped() override;
  void refreshRedSpot() override;

  void handleReachabilityChangeNotification();
  // Turns both buttons off whatever the network says; the next reachability change sets them anew.
  void recievedOfflineInvalidSessionNotification();

  void readerDidScanResult(platform::QRCodeReaderViewController& reader, const std::string& text) override;
  void readerDidCancel(platform::QRCodeReaderViewController& reader) override;
  void scanCodeConfirmViewControllerDidDismissedWithResult(QKScanCodeConfirmViewController&, int64_t result,
                                                           const std::optional<std::string>& scanCode) override;
  void scanFailedViewController(QKScanFailedViewController&, long type) override;

 protected:
  void showBrowsingBarItems() override;

 private:
  std::shared_ptr<platform::UIBarButtonItem> scanButtonItem_;
  // Held while the reader is up and let go when its dismissal has ended.
  std::shared_ptr<platform::QRCodeReaderViewController> reader_;

 public:
  // QKUserContextClient is a virtual base, so the most derived class has to build it. The context
  // given to QKCommonUseViewController doesn't reach it from here, hence the two initialisers.
  explicit QKCommonUseViewControllerVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommonUseViewController(context) {}
};

// Has the notice button alone in browsing mode, and doesn't watch the network.
class QKCommonUseViewControllerVersionPrivate : public QKCommonUseViewController {
  QK_OBJECT(QKCommonUseViewControllerVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }
  std::shared_ptr<platform::UIViewController> recentViewController() override;
  std::shared_ptr<platform::UIViewController> collectionViewController() override;

  void prepare() override;
  void noticeButtonTaped() override;
  void refreshRedSpot() override;

 protected:
  void showBrowsingBarItems() override;

 public:
  // Names the virtual base for the same reason as the public variant; a further subclass would
  // have to do so again.
  explicit QKCommonUseViewControllerVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommonUseViewController(context) {}
};
