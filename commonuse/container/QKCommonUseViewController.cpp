/*
 * Runs a container whose navigation bar and tool bar follow the page shown, current_. The page
 * controller asks for pages and titles, madePage() builds each page through the mediator, and the
 * will-appear callback ends edit mode before it moves current_. In edit mode control runs in a
 * loop: a tap on the select button or tool bar goes to the page, and the page's report comes back
 * to update title, check state and bar. The two variants supply pages, browsing buttons and badge
 * requests, and load the page view after the base prepare().
 */
#include "commonuse/container/QKCommonUseViewController.h"

#include <filesystem>

#include "analytics/QKAnalysis.h"
#include "app/framework/QKMediator.h"
#include "commonuse/screens/QKCommonBarActions.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/UIFont.h"
#include "platform/net/NetworkReachabilityMonitor.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "server/api/QKNetWork.h"
#include "transport/QKHttpClient.h"
#include "ui/screens/QKBadge.h"
#include "ui/screens/QKHUDHelper.h"

// The base and both variants are registered under one protocol, and each binds initWithParams: for
// its own class.
QK_CLASS(QKCommonUseViewController, QKBaseBackViewController, QKCommonUseViewControllerProtocol)
    .method("initWithParams:", &QKCommonUseViewController::initWithParams);
QK_CLASS(QKCommonUseViewControllerVersionPublic, QKCommonUseViewController, QKCommonUseViewControllerProtocol)
    .method("initWithParams:", &QKCommonUseViewControllerVersionPublic::initWithParams);
QK_CLASS(QKCommonUseViewControllerVersionPrivate, QKCommonUseViewController, QKCommonUseViewControllerProtocol)
    .method("initWithParams:", &QKCommonUseViewControllerVersionPrivate::initWithParams);

namespace commonuse_container {
namespace {

std::string containerText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

// The network as the HTTP client sees it, without the offline toast.
bool containerNetworkReachable(const QKNetWork& facade) {
  const auto environment = facade.transportEnvironment();
  // Without a transport environment the network counts as up, so a missing one doesn't block the
  // buttons.
  return environment ? environment->connectedToNetwork() : true;
}

void setBarButtonEnabled(platform::UIBarButtonItem& item, bool enabled) {
  item.setEnabled(enabled);
  // An item with a custom view takes its taps through that view, so switching off the item alone
  // would leave the button live. A view that is no UIControl is left as it is.
  if (auto button = std::dynamic_pointer_cast<platform::UIControl>(item.customView())) button->setEnabled(enabled);
}

}  // namespace
}  // namespace commonuse_container

using commonuse_container::containerText;

// Works on the members and not the getters: those would build a page view or controls that were
// never needed, and would want a shared pointer to an object already being destroyed. The page
// view is disposed of before its data source and delegate are taken away.
QKCommonUseViewController::~QKCommonUseViewController() {
  if (pageView_) {
    pageView_->dispose();
    pageView_->setDataSource(nullptr);
    pageView_->setDelegate(nullptr);
  }
  if (selectionControls_) {
    if (auto bar = selectionControls_->bottomToolBar(nullptr, nullptr)) bar->prepareToDispose();
  }
}

QKSelectionModeControls& QKCommonUseViewController::selectionControls() {
  if (!selectionControls_) selectionControls_ = QKSelectionModeControls::forScreen(sharedAs<QKCommonUseViewController>());
  return *selectionControls_;
}

const std::shared_ptr<QKScrollPageController>& QKCommonUseViewController::pageView() {
  if (!pageView_) {
    auto style = std::make_shared<QKScrollPageStyle>();
    style->IOSSegment = false;
    style->segmentViewBackgroundColor = platform::UIColor::whiteColor();
    style->titleFont = platform::UIFont::systemFontOfSize(16);
    style->normalTitleColor = qk_colorWithRGB(0x282E3D);
    style->selectedTitleColor = qk_colorWithRGB(0x2C7DF1);
    style->gradualChangeTitleColor = true;
    style->showLine = true;
    style->scrollTitle = true;
    style->scrollLineColor = qk_colorWithRGB(0x2C7DF1);
    style->scrollLineHeight = 3;
    // Half of the line height of 3, which makes the ends of the line fully round.
    style->scrollLineCornerRadius = 1.5;
    style->adjustCoverOrLineWidth = true;
    style->showSegmentViewSeparatorLine = true;
    style->segmentViewSeparatorLineColor = qk_colorWithRGB(0xC6CDD7, 0.4);
    auto self = sharedAs<QKCommonUseViewController>();
    // The container is both data source and delegate: the page controller asks it for children and
    // titles, and tells it when a page is about to appear or has appeared.
    pageView_ = QKScrollPageController::scrollPageControllerWithStyle(style, self, self);
  }
  return pageView_;
}

const std::shared_ptr<QKScrollPageSegmentView>& QKCommonUseViewController::segmentView() {
  // Made with an empty frame; placeSubViews() gives the strip its size, and the content view
  // likewise.
  if (!segmentView_) segmentView_ = pageView()->segmentViewWithFrame({});
  return segmentView_;
}

const std::shared_ptr<QKScrollPageContentView>& QKCommonUseViewController::contentView() {
  if (!contentView_) contentView_ = pageView()->contentViewWithFrame({});
  return contentView_;
}

const std::shared_ptr<QKBottomToolBar>& QKCommonUseViewController::bottomToolBar() {
  auto self = sharedAs<QKCommonUseViewController>();
  // The bar belongs to the selection controls. This screen is its source of buttons and hears its
  // taps, and passes both on to the page shown.
  return selectionControls().bottomToolBar(self, self);
}

const std::shared_ptr<platform::UIBarButtonItem>& QKCommonUseViewController::selectButton() {
  return selectionControls().checkAllButtonItem();
}

const std::shared_ptr<platform::UIBarButtonItem>& QKCommonUseViewController::cancelEditButton() {
  return selectionControls().cancelButtonItem();
}

const std::shared_ptr<platform::UIBarButtonItem>& QKCommonUseViewController::noticeButtonItem() {
  if (!noticeButtonItem_) {
    // The screen owns the item and the item keeps its block, so a strong pointer in the block
    // would form a cycle and the screen would never be freed.
    std::weak_ptr<QKCommonUseViewController> weak = sharedAs<QKCommonUseViewController>();
    noticeButtonItem_ = qk_commonNoticeBarButton([weak] {
      if (auto self = weak.lock()) self->noticeButtonTaped();
    });
  }
  return noticeButtonItem_;
}

const std::shared_ptr<platform::UIDocumentInteractionController>& QKCommonUseViewController::documentViewController() {
  if (!documentViewController_) {
    // Kept in a member because the open-in menu needs its controller alive for as long as it is
    // up. One controller serves all files, with its URL replaced for each.
    documentViewController_ = std::make_shared<platform::UIDocumentInteractionController>();
    documentViewController_->setDelegate(sharedAs<QKCommonUseViewController>());
  }
  return documentViewController_;
}

// Set-up and appearance -----------------------------------------------------------------------

void QKCommonUseViewController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  // A virtual call, so this runs the variant's set-up, which in turn starts with the base one.
  prepare();
}

void QKCommonUseViewController::prepare() {
  // No page has appeared yet when the view loads, so current_ is null: this sets the title and the
  // browsing buttons and puts the tool bar away without touching a page.
  setEditing(false);
  // Armed before a variant loads the page view, so that the first showing of page 0 isn't counted
  // as a click.
  isDefaultRecent_ = true;
  view()->addSubview(segmentView());
  view()->addSubview(contentView());
  placeSubViews();
}

void QKCommonUseViewController::placeSubViews() {
  const auto bounds = view()->bounds();
  segmentView()->setFrame({0, 0, bounds.width(), kSegmentHeight});
  // In a view 600 high the strip takes 0 to 44 and the pages the remaining 556. A view 30 high
  // would give -14, which is held at 0 so that the frame never gets a negative height.
  contentView()->setFrame(
      {0, kSegmentHeight, bounds.width(), std::max<platform::CGFloat>(0, bounds.height() - kSegmentHeight)});
}

void QKCommonUseViewController::viewDidLayoutSubviews() {
  QKBaseBackViewController::viewDidLayoutSubviews();
  // The bounds at load time may not be the final ones, so both frames are worked out again after
  // each layout.
  placeSubViews();
}

void QKCommonUseViewController::viewWillAppear(bool animated) {
  QKBaseBackViewController::viewWillAppear(animated);
  refreshRedSpot();
  // Null if no page has appeared yet. Otherwise the page shown is reloaded on each return to the
  // screen, so that changes made elsewhere show up.
  if (current_) current_->reloadData();
  setNavigationBarShadowStyle(0);
}

void QKCommonUseViewController::viewDidAppear(bool animated) {
  QKBaseBackViewController::viewDidAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
  // Paired with prepareToDispose() in viewDidDisappear(); keep the two together, so that the bar
  // is made ready again each time the screen comes back.
  bottomToolBar()->prepareToShow();
}

void QKCommonUseViewController::viewDidDisappear(bool animated) {
  QKBaseBackViewController::viewDidDisappear(animated);
  bottomToolBar()->prepareToDispose();
}

// Edit mode -------------------------------------------------------------------------------------

void QKCommonUseViewController::setEditing(bool editing) {
  // Stored before anything else: the calls below can make the page report its edit state, and
  // subViewControllerDidEditStateChanged() drops a report equal to editing_. Stored later, a
  // page's report of leaving edit mode would bring control back in here.
  editing_ = editing;
  auto& item = *navigationItem();
  if (editing) {
    // A page with a part of its items checked, or none, starts as QKSelectedStateSome; the page's
    // later reports set the state from then on.
    const bool all = current_ && current_->isAllSelected();
    selectionControls().showInNavigationItem(item, all ? QKSelectedStateAll : QKSelectedStateSome);
    // Reloaded ahead of the animation, so the bar doesn't come up with buttons from the page
    // edited before.
    bottomToolBar()->reloadData();
    bottomToolBar()->showAnimated(true);
    return;
  }
  item.setTitle(containerText("Common"));
  showBrowsingBarItems();
  if (current_) {
    // The selection is cleared while the page is still in edit mode. The selection reports this
    // may cause are ignored, since editing_ is already false.
    current_->unSelectAll();
    current_->setEditing(false);
  }
  bottomToolBar()->dismissAnimated(true);
}

// Acts on the page alone. The button's own state changes when the page reports its new selection
// through subViewControllerDidSelectedStateChanged().
void QKCommonUseViewController::selectButtonTaped() {
  if (!current_) return;
  if (current_->isAllSelected()) {
    current_->unSelectAll();
  } else {
    current_->selectAll();
  }
}

void QKCommonUseViewController::cancelButtonTaped() { setEditing(false); }

// Pages -----------------------------------------------------------------------------------------

template <class Protocol>
std::shared_ptr<platform::UIViewController> QKCommonUseViewController::madePage(
    std::shared_ptr<platform::UIViewController>& slot) {
  // An empty slot is tried again on the next call, so a lookup that found nothing isn't
  // remembered; a filled one is returned as it is.
  if (!slot) {
    // The cast gives null for a service that is no view controller, and the slot then stays empty.
    slot = std::dynamic_pointer_cast<platform::UIViewController>(
        QKMediator::sharedInstance().serviceWithProtocolString(Protocol::kProtocolName));
    // A view controller outside the sub-page protocol is still kept and shown, but it gets no
    // delegate and can't become current_.
    if (auto* page = dynamic_cast<QKCommonUseSubViewControllerProtocol*>(slot.get())) {
      page->setDelegate(sharedAs<QKCommonUseViewController>());
    }
    // A child: what a page presents comes from the container's screen.
    if (slot) addChildViewController(slot);
  }
  return slot;
}

std::shared_ptr<platform::UIViewController> QKCommonUseViewController::pageAt(unsigned long index) {
  switch (index) {
    case 0: return recentViewController();
    case 1: return collectionViewController();
    default: return nullptr;
  }
}

// Asking for the count builds the pages. It is all or nothing: with either page missing the answer
// is 0, and the lists below are then empty too, so there can't be two titles over one page.
unsigned long QKCommonUseViewController::numberOfChildViewControllers() {
  return recentViewController() && collectionViewController() ? 2 : 0;
}

// The order here gives an index its meaning, 0 for recent and 1 for collection. pageAt(),
// titlesOfSegmentView() and recordPageEvent() rely on the same order, so change them together.
std::optional<std::vector<QKScrollPageChild>> QKCommonUseViewController::childViewControllersOfContentView() {
  if (numberOfChildViewControllers() == 0) return std::vector<QKScrollPageChild>{};
  return std::vector<QKScrollPageChild>{recentViewController(), collectionViewController()};
}

std::optional<std::vector<std::string>> QKCommonUseViewController::titlesOfSegmentView() {
  if (numberOfChildViewControllers() == 0) return std::vector<std::string>{};
  return std::vector<std::string>{containerText("Recently Viewed"), containerText("Collection")};
}

// The cast goes across from Object to the page protocol and gives null for a child that doesn't
// implement it. The tool bar then has no buttons, and the select button does nothing.
void QKCommonUseViewController::setCurrentPage(platform::Object& child) {
  current_ = dynamic_cast<QKCommonUseSubViewControllerProtocol*>(&child);
}

void QKCommonUseViewController::recordPageEvent(unsigned long index) {
  // With pages shown in the order 0, 1, 0, the first is skipped, the second records
  // favorites_group and the third recent_browse_list. The flag falls at page 0 only, not at page
  // 1.
  if (index == 0 && isDefaultRecent_) {
    // The page shown first was not chosen.
    isDefaultRecent_ = false;
    return;
  }
  // The type follows the page behind the index.
  const char* type = index == 0 ? "recent_browse_list" : index == 1 ? "favorites_group" : nullptr;
  // An index past 1 has no type and records nothing.
  if (!type) return;
  QKAnalysis::recordDefaultEventWithStatType(std::string("page_click"), std::string(type), std::string("0"));
}

void QKCommonUseViewController::scrollPageControllerChildViewControllerWillAppearForIndex(QKScrollPageController*,
                                                                                          platform::Object& child,
                                                                                          unsigned long index) {
  // Must come before current_ moves: it clears the selection of the page being left and ends its
  // edit mode. In the other order the old page would stay in edit mode behind the new one.
  setEditing(false);
  setCurrentPage(child);
  recordPageEvent(index);
}

void QKCommonUseViewController::scrollPageControllerChildViewControllerDidAppearForIndex(QKScrollPageController*,
                                                                                         platform::Object& child,
                                                                                         unsigned long) {
  // Points current_ at the page that did arrive, without a second edit reset or a second click
  // record.
  setCurrentPage(child);
}

// The pages' reports: only the page shown is heard, its selection only in edit mode.

void QKCommonUseViewController::subViewControllerDidEditStateChanged(QKCommonUseSubViewControllerProtocol& page,
                                                                     bool editing) {
  // While current_ is null no page matches, so early reports are dropped. A state equal to
  // editing_ is the echo of a change the container made itself.
  if (&page != current_ || editing == editing_) return;
  setEditing(editing);
}

void QKCommonUseViewController::subViewControllerDidSelectedStateChanged(QKCommonUseSubViewControllerProtocol& page,
                                                                         unsigned long state) {
  if (&page != current_ || !editing_) return;
  // The state is the 0, 1 or 2 of the delegate's contract, passed on as it came.
  selectionControls().handleSelectedStateChanged(state);
}

void QKCommonUseViewController::subViewControllerDidSelectedItemsChanged(QKCommonUseSubViewControllerProtocol& page,
                                                                         const std::vector<platform::ObjectPtr>& items) {
  if (&page != current_ || !editing_) return;
  // Replaces the title for as long as edit mode lasts; setEditing(false) puts "Common" back.
  navigationItem()->setTitle(QKSelectionModeControls::titleForCheckedCount(items.size()));
}

void QKCommonUseViewController::didBottomBarReloadedAtSubViewController(QKCommonUseSubViewControllerProtocol& page) {
  if (&page != current_ || !editing_) return;
  bottomToolBar()->reloadData();
}

void QKCommonUseViewController::subViewControllerDidOpenLocalFileWithPath(QKCommonUseSubViewControllerProtocol&,
                                                                          const std::string& path) {
  std::error_code error;
  // Taken from either page, in edit mode or not, unlike the reports above. With an error_code,
  // is_regular_file() returns false on a failed lookup instead of throwing, so an empty path, a
  // missing file or a folder ends here without a menu.
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) return;
  // The URL goes in before the menu is asked for, replacing that of the file opened last. Whether
  // a menu came up is not looked at.
  documentViewController()->setURL(platform::NSURL::fileURLWithPath(path));
  (void)documentViewController()->presentOpenInMenuFromRect({}, view(), true);
}

// Tool bar --------------------------------------------------------------------------------------

long QKCommonUseViewController::numberOfItemsAtBottomToolBar(QKBottomToolBar&) {
  return current_ ? static_cast<long>(current_->bottomToolBarItems().size()) : 0;
}

std::shared_ptr<QKBottomToolBarItem> QKCommonUseViewController::bottomToolBarItemAtIndex(QKBottomToolBar&,
                                                                                         long index) {
  if (!current_ || index < 0) return nullptr;
  const auto items = current_->bottomToolBarItems();
  // The list is fetched anew for each button, so it may be shorter by now than when it was
  // counted; an index past its end gives null.
  return static_cast<size_t>(index) < items.size() ? items[static_cast<size_t>(index)] : nullptr;
}

void QKCommonUseViewController::bottomToolBarTapItem(QKBottomToolBar&,
                                                     const std::shared_ptr<QKBottomToolBarItem>& item,
                                                     long) {
  // Holds the screen for the length of the call, as the page's action may let go of the last other
  // reference to it.
  auto keep = sharedAs<QKCommonUseViewController>();
  if (current_) current_->bottomBarTapedWithItem(item);
}

std::shared_ptr<platform::UIViewController> QKCommonUseViewController::documentInteractionControllerViewControllerForPreview(
    platform::UIDocumentInteractionController&) {
  return sharedAs<QKCommonUseViewController>();
}

std::shared_ptr<platform::UIView> QKCommonUseViewController::documentInteractionControllerViewForPreview(
    platform::UIDocumentInteractionController&) {
  return view();
}

void QKCommonUseViewController::showRedSpot(std::optional<long> value) {
  if (!value) {
    qk_hideBadge(*noticeButtonItem());
    return;
  }
  qk_showBadgeWithValue(*noticeButtonItem(), platform::Value(static_cast<int64_t>(*value)));
}

// The public cloud ------------------------------------------------------------------------------

QKCommonUseViewControllerVersionPublic::~QKCommonUseViewControllerVersionPublic() {
  // The observers' blocks hold a bare this, so one left registered would call into a destroyed
  // object.
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<platform::UIViewController> QKCommonUseViewControllerVersionPublic::recentViewController() {
  return madePage<QKCommonUseRecentViewControllerProtocol>(recentViewController_);
}

std::shared_ptr<platform::UIViewController> QKCommonUseViewControllerVersionPublic::collectionViewController() {
  return madePage<QKCommonUseCollectionViewControllerProtocol>(collectionViewController_);
}

const std::shared_ptr<platform::UIBarButtonItem>& QKCommonUseViewControllerVersionPublic::scanButtonItem() {
  if (!scanButtonItem_) {
    std::weak_ptr<QKCommonUseViewControllerVersionPublic> weak = sharedAs<QKCommonUseViewControllerVersionPublic>();
    scanButtonItem_ = qk_commonBarButton(30, "qk_nav_scan", [weak] {
      if (auto self = weak.lock()) self->scanButtonTaped();
    });
  }
  return scanButtonItem_;
}

// The base part must run first: it puts the strip and content view in place and arms
// isDefaultRecent_. Only then does the reload fill them with pages.
void QKCommonUseViewControllerVersionPublic::prepare() {
  QKCommonUseViewController::prepare();
  pageView()->reloadData();
  pageView()->setContentViewCanScroll(false);
  // An offline user starts on "Recently Viewed" too: there is no offline
  // page among the two.
  auto& center = platform::NSNotificationCenter::defaultCenter();
  center.addObserver(this, platform::kNetworkReachabilityDidChangeNotification,
                     [this](const platform::NSNotification&) { handleReachabilityChangeNotification(); });
  center.addObserver(this, QKHttpClient::kOfflineInvalidSessionNotification,
                     [this](const platform::NSNotification&) { recievedOfflineInvalidSessionNotification(); });
}

void QKCommonUseViewControllerVersionPublic::showBrowsingBarItems() {
  auto& item = *navigationItem();
  // Both sides are set, so that nothing edit mode placed there is left behind.
  item.setLeftBarButtonItems({scanButtonItem()});
  item.setRightBarButtonItems({noticeButtonItem()});
}

void QKCommonUseViewControllerVersionPublic::refreshRedSpot() {
  // The reply may come after the screen has gone, and is then dropped.
  std::weak_ptr<QKCommonUseViewControllerVersionPublic> weak = sharedAs<QKCommonUseViewControllerVersionPublic>();
  qk_commonRequestRedSpotVersionPublic(*userFacade(), [weak](std::optional<long> value) {
    if (auto self = weak.lock()) self->showRedSpot(value);
  });
}

void QKCommonUseViewControllerVersionPublic::noticeButtonTaped() {
  // Asked at the tap as well, since the button is switched off only on a change of network or
  // session, and a screen opened offline may have seen neither.
  if (!commonuse_container::containerNetworkReachable(*userFacade())) {
    QKHUDHelper::showToastWithMessage(
        containerText("The current network environment is not available, check the network connection!"), view());
    return;
  }
  qk_commonPushNoticePageVersionPublic(userSession());
}

// One answer sets both buttons, so coming back online also undoes what
// recievedOfflineInvalidSessionNotification() switched off.
void QKCommonUseViewControllerVersionPublic::handleReachabilityChangeNotification() {
  const bool reachable = commonuse_container::containerNetworkReachable(*userFacade());
  commonuse_container::setBarButtonEnabled(*noticeButtonItem(), reachable);
  commonuse_container::setBarButtonEnabled(*scanButtonItem(), reachable);
}

void QKCommonUseViewControllerVersionPublic::recievedOfflineInvalidSessionNotification() {
  commonuse_container::setBarButtonEnabled(*noticeButtonItem(), false);
  commonuse_container::setBarButtonEnabled(*scanButtonItem(), false);
}

void QKCommonUseViewControllerVersionPublic::scanButtonTaped() {
  // A new reader for each scan, also when the failure screen asks to scan again.
  reader_ = std::make_shared<platform::QRCodeReaderViewController>();
  reader_->setDelegate(std::static_pointer_cast<platform::QRCodeReaderDelegate>(
      sharedAs<QKCommonUseViewControllerVersionPublic>()));
  reader_->setModalPresentationStyle(platform::UIModalPresentationStyle::FormSheet);
  presentViewController(reader_, true, nullptr);
}

void QKCommonUseViewControllerVersionPublic::readerDidScanResult(platform::QRCodeReaderViewController& reader,
                                                                 const std::string& text) {
  // Stopped first, so that the camera doesn't deliver another code while the reader is on its way
  // out.
  reader.stopScanning();
  std::weak_ptr<QKCommonUseViewControllerVersionPublic> weak = sharedAs<QKCommonUseViewControllerVersionPublic>();
  // The code is handled once the dismissal has ended, because UIKit can't be relied on to present
  // a screen while another is still being dismissed. The text is copied into the block, as the
  // caller's string may be gone by then.
  dismissViewControllerAnimated(true, [weak, text] {
    auto self = weak.lock();
    if (!self) return;
    self->reader_.reset();
    qk_commonHandleScanedCode(*self->userFacade(), text, self, std::static_pointer_cast<QKScanCodeConfirmViewControllerDelegate>(self),
                              std::static_pointer_cast<QKScanFailedViewControllerDelegate>(self));
  });
}

void QKCommonUseViewControllerVersionPublic::readerDidCancel(platform::QRCodeReaderViewController&) {
  std::weak_ptr<QKCommonUseViewControllerVersionPublic> weak = sharedAs<QKCommonUseViewControllerVersionPublic>();
  // As after a scan, the reader is let go when its dismissal has ended, but no code is handled.
  dismissViewControllerAnimated(true, [weak] {
    if (auto self = weak.lock()) self->reader_.reset();
  });
}

void QKCommonUseViewControllerVersionPublic::scanCodeConfirmViewControllerDidDismissedWithResult(
    QKScanCodeConfirmViewController&,
    int64_t result,
    const std::optional<std::string>& scanCode) {
  // A new code takes the same path as a first scan, so one confirm screen can lead to another. Any
  // other result, or one without a code, ends here.
  if (result != QKScanCodeConfirmViewController::kNewScan || !scanCode) return;
  auto self = sharedAs<QKCommonUseViewControllerVersionPublic>();
  qk_commonHandleScanedCode(*userFacade(), *scanCode, self, std::static_pointer_cast<QKScanCodeConfirmViewControllerDelegate>(self),
                            std::static_pointer_cast<QKScanFailedViewControllerDelegate>(self));
}

void QKCommonUseViewControllerVersionPublic::scanFailedViewController(QKScanFailedViewController&, long type) {
  // Other types need nothing from this screen.
  if (type == QKScanFailedViewControllerDelegate::kScanAgain) scanButtonTaped();
}

// The private deployment ------------------------------------------------------------------------

std::shared_ptr<platform::UIViewController> QKCommonUseViewControllerVersionPrivate::recentViewController() {
  return madePage<QKCommonUseRecentViewControllerProtocol>(recentViewController_);
}

std::shared_ptr<platform::UIViewController> QKCommonUseViewControllerVersionPrivate::collectionViewController() {
  return madePage<QKCommonUseCollectionViewControllerProtocol>(collectionViewController_);
}

// The order of the public variant, base first and then the reload, but with no observers: the
// notice button is not switched off when the network goes.
void QKCommonUseViewControllerVersionPrivate::prepare() {
  QKCommonUseViewController::prepare();
  setEditing(false);
  pageView()->reloadData();
  pageView()->setContentViewCanScroll(false);
}

void QKCommonUseViewControllerVersionPrivate::showBrowsingBarItems() {
  auto& item = *navigationItem();
  // The empty list clears the left side after edit mode; this variant has no scan button to put
  // there.
  item.setLeftBarButtonItems({});
  item.setRightBarButtonItems({noticeButtonItem()});
}

void QKCommonUseViewControllerVersionPrivate::refreshRedSpot() {
  std::weak_ptr<QKCommonUseViewControllerVersionPrivate> weak = sharedAs<QKCommonUseViewControllerVersionPrivate>();
  qk_commonRequestRedSpotVersionPrivate(*userFacade(), [weak](std::optional<long> value) {
    if (auto self = weak.lock()) self->showRedSpot(value);
  });
}

// Goes ahead whatever the state of the network, where the public variant checks first and shows a
// toast.
void QKCommonUseViewControllerVersionPrivate::noticeButtonTaped() { qk_commonPushMessagesScreenVersionPrivate(); }
