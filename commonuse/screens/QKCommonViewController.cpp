/*
 * Runs the common tab: a table under a floating strip with two segments, recently viewed and
 * collection, each served by its own data source. The base class handles layout, the strip and the
 * switching, while the edition subclasses supply the data sources, the red spot request and the
 * notice page. A segment change or an appearance leads to _refreshListData, which picks the source
 * for the selected segment, gives it to the table and tells it to load. navigationBarHeiht_ is
 * shared by the strip's position and the empty state's inset, so both have to be updated when the
 * bar changes height.
 */
#include "commonuse/screens/QKCommonViewController.h"

#include "commonuse/screens/QKCommonBarActions.h"
#include "commonuse/screens/QKCommonUseFavoriteFoldersDataSource.h"

#include "account/session/QKLoginUserState.h"
#include "analytics/QKAnalysis.h"
#include "app/framework/QKMediator.h"
#include "foundation/ui/QKButtonHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "messages/scan/QKQRCodeScanViewControllerProtocol.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringValidators.h"
#include "foundation/values/QKURLHelper.h"
#include "messages/web/QKBaseWebViewHandler.h"
#include "messages/web/QKWebViewControllerProtocol.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStatusBar.h"
#include "server/api/QKNetWork.h"
#include "transport/HttpResponse.h"
#include "transport/QKServerAddressSetting.h"
#include "transport/QKShareCookie.h"
#include "preview/float/QKPreviewFloatManager.h"
#include "ui/screens/QKBadge.h"
#include "ui/screens/QKEmptySet.h"
#include "ui/screens/QKHUDHelper.h"
#include "ui/widgets/QKSegmentedViewStyle.h"

QK_PROTOCOL(QKCommonViewControllerProtocol, QKMServiceProtocol);

QK_CLASS(QKCommonViewController, QKBaseEditableTableViewController, QKCommonViewControllerProtocol)
    .method("initWithParams:", &QKCommonViewController::initWithParams);
QK_CLASS(QKCommonViewControllerVersionPublic, QKCommonViewController, QKCommonViewControllerProtocol)
    .method("initWithParams:", &QKCommonViewControllerVersionPublic::initWithParams);
QK_CLASS(QKCommonViewControllerVersionPrivate, QKCommonViewController, QKCommonViewControllerProtocol)
    .method("initWithParams:", &QKCommonViewControllerVersionPrivate::initWithParams);

namespace {

std::string commonTabText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

}  // namespace

// A starting height, used until qk_largeNavigationBarFrameChangedWithFrame delivers the bar's real
// one.
void QKCommonViewController::initWithParams(const platform::Dictionary&) { navigationBarHeiht_ = 96; }

// Creates a data source on first use and returns the same one afterwards. Source is the concrete
// class named by the caller, Base is deduced from the field. The template is defined in this
// source file, so its callers have to be here too.
template <class Source, class Base>
std::shared_ptr<Base> QKCommonViewController::made(std::shared_ptr<Base>& slot) {
  if (!slot) {
    auto source = std::make_shared<Source>(userContext());
    slot = source;
    // Cell classes are registered once, together with the creation: the table has to know them
    // before the source is asked for cells.
    slot->registerCellClassWithTableView(*tableView());
  }
  return slot;
}

std::shared_ptr<QKCommonRecentDataSource> QKCommonViewControllerVersionPublic::recentDataSource() {
  // The field has the base type, so the template argument alone decides which edition's source is
  // made.
  return made<QKCommonRecentDataSourceVersionPublic>(recentDataSource_);
}

std::shared_ptr<QKCommonCollectionDataSource> QKCommonViewControllerVersionPublic::collectDataSource() {
  // The collection segment of this edition lists favourite folders, through a source class that
  // differs from the private edition's.
  return made<QKCommonUseFavoriteFoldersDataSource>(collectDataSource_);
}

std::shared_ptr<QKCommonRecentDataSource> QKCommonViewControllerVersionPrivate::recentDataSource() {
  return made<QKCommonRecentDataSourceVersionPrivate>(recentDataSource_);
}

std::shared_ptr<QKCommonCollectionDataSource> QKCommonViewControllerVersionPrivate::collectDataSource() {
  return made<QKCommonCollectionDataSourceVersionPrivate>(collectDataSource_);
}

// Built on first use and then kept. The width is read from the screen at that moment; layoutFrames
// places the strip later.
const std::shared_ptr<QKSegmentedView>& QKCommonViewController::segmentedView() {
  if (!segmentedView_) {
    auto style = std::make_shared<QKSegmentedViewStyle>();
    style->backgroundColor = platform::UIColor::whiteColor();
    style->showSeparatorLine = true;
    style->separatorLineColor = qk_colorWithRGB(0xC6CDD7, 0.4);
    style->showLine = true;
    style->scrollLineColor = qk_colorWithRGB(0x2C7DF1);
    style->scrollLineHeight = 3;
    style->scrollLineCornerRadius = 1.5;
    style->adjustCoverOrLineWidth = true;
    style->scrollTitle = true;
    style->titleFont = platform::UIFont::systemFontOfSize(16);
    style->normalTitleColor = qk_colorWithRGB(0x282E3D);
    style->selectedTitleColor = qk_colorWithRGB(0x2C7DF1);
    const double width = platform::UIScreen::mainScreen().bounds().width();
    // The order of the titles matters: _refreshListData takes index 0 as recently viewed and
    // anything else as the collection.
    segmentedView_ = QKSegmentedView::segmentedViewWithFrame(
        {0, 0, width, kSegmentedBarHeight}, {commonTabText("Recently Viewed"), commonTabText("Collection")}, style);
    segmentedView_->setDelegate(sharedAs<QKCommonViewController>());
  }
  return segmentedView_;
}

const std::shared_ptr<platform::UIBarButtonItem>& QKCommonViewController::noticeButtonItem() {
  if (!noticeButtonItem_) {
    // The screen keeps the button and the button keeps this closure, so a strong pointer here
    // would form a cycle and the screen would never be freed. The other bar buttons follow the
    // same pattern.
    std::weak_ptr<QKCommonViewController> weak = sharedAs<QKCommonViewController>();
    noticeButtonItem_ = qk_commonNoticeBarButton([weak] {
      if (auto self = weak.lock()) self->noticeButtonTaped();
    });
  }
  return noticeButtonItem_;
}

const std::shared_ptr<platform::UIBarButtonItem>& QKCommonViewController::mineButtonItem() {
  if (!mineButtonItem_) {
    std::weak_ptr<QKCommonViewController> weak = sharedAs<QKCommonViewController>();
    mineButtonItem_ = qk_commonBarButton(25, "set_photo_mine", [weak] {
      if (auto self = weak.lock()) self->mineButtonTaped();
    });
  }
  return mineButtonItem_;
}

const std::shared_ptr<platform::UIBarButtonItem>& QKCommonViewControllerVersionPublic::scanButtonItem() {
  if (!scanButtonItem_) {
    // The weak pointer has the subclass type, since the scan action belongs to this edition and
    // not to the shared base.
    std::weak_ptr<QKCommonViewControllerVersionPublic> weak = sharedAs<QKCommonViewControllerVersionPublic>();
    scanButtonItem_ = qk_commonBarButton(30, "qk_nav_scan", [weak] {
      if (auto self = weak.lock()) self->scanButtonTaped();
    });
  }
  return scanButtonItem_;
}

std::string QKCommonViewController::navTitle() { return commonTabText("Common"); }

std::shared_ptr<platform::UITableView> QKCommonViewController::makeTableView() {
  auto table = QKBaseEditableTableViewController::makeTableView();
  // The floating strip covers the top of the table.
  auto header = std::make_shared<platform::UIView>();
  // An empty, clear header as tall as the strip pushes the first row below it; without it the row
  // would start hidden underneath.
  header->setBackgroundColor(platform::UIColor::clearColor());
  header->setFrame({0, 0, platform::UIScreen::mainScreen().bounds().width(), kSegmentedBarHeight});
  table->setTableHeaderView(header);
  // The header moves only the content; the scroll indicator needs its own inset to stay clear of
  // the strip.
  table->setScrollIndicatorInsets({kSegmentedBarHeight, 0, 0, 0});
  return table;
}

platform::UIEdgeInsets QKCommonViewController::emptySetContentInsets() {
  // Adds up everything above the free area. With the starting bar height of 96 and a status bar of
  // 20, the inset is 116 plus the strip's height.
  return {navigationBarHeiht_ + kSegmentedBarHeight + statusBarHeight(), 0, 0, 0};
}

void QKCommonViewController::prepare() {
  QKBaseEditableTableViewController::prepare();
  // Added after the base class has prepared its views, so the strip lies in front of those already
  // there.
  view()->addSubview(segmentedView());
  setEditing(false);
}

void QKCommonViewController::placeSubViews() {
  QKBaseEditableTableViewController::placeSubViews();
  layoutFrames();
}

void QKCommonViewController::viewDidLayoutSubviews() {
  QKBaseEditableTableViewController::viewDidLayoutSubviews();
  // Repeated on every layout pass, because a new view size would otherwise leave the strip with
  // its old frame.
  layoutFrames();
}

void QKCommonViewController::layoutFrames() {
  layoutPinnedBar(*segmentedView(), kSegmentedBarHeight, navigationBarHeiht_);
}

// The order counts: the new height is stored first, since layoutFrames and emptySetContentInsets
// both read it. The empty state is reloaded last so that it picks up the new inset.
void QKCommonViewController::qk_largeNavigationBarFrameChangedWithFrame(const platform::CGRect& frame) {
  navigationBarHeiht_ = frame.height();
  layoutFrames();
  view()->layoutIfNeeded();
  qk_reloadEmptySet(*this);
}

void QKCommonViewController::viewWillAppear(bool animated) {
  QKBaseEditableTableViewController::viewWillAppear(animated);
  refreshRedSpot();
  // The floating ball of parked previews: the user's list, once per sign-in.
  QKPreviewFloatManager::shareInstance()->beginFloatBall();
  // Refreshes on a return to the screen. On the first appearance the strip has no data yet, and
  // the first load is left to viewDidAppear.
  if (segmentedView()->isDataLoaded()) _refreshListData();
}

void QKCommonViewController::viewDidAppear(bool animated) {
  QKBaseEditableTableViewController::viewDidAppear(animated);
  // First appearance only: the strip is filled before the list is loaded, because _refreshListData
  // asks it for the selected index. Once the strip reports its data as loaded, viewWillAppear does
  // the refreshing.
  if (!segmentedView()->isDataLoaded()) {
    segmentedView()->reloadData();
    _refreshListData();
  }
}

// Calls the virtual accessors, so the edition's source is created here the first time its segment
// is needed.
void QKCommonViewController::_refreshListData() {
  std::shared_ptr<QKBaseEditableTableViewControllerDataSource> source;
  if (segmentedView()->selectedIndex() == 0) {
    source = recentDataSource();
  } else {
    source = collectDataSource();
  }
  // Without a source the table keeps what it was showing.
  if (!source) return;
  // The source is handed to the table before it starts loading, so that its results belong to the
  // list on screen.
  reloadDataSource(source, false);
  source->prepareData();
}

void QKCommonViewController::segmentedViewDidSelectedItemAtIndex(QKSegmentedView&, long, bool isTrigger) {
  showLoadingView();
  // A selection reported without isTrigger shows the loading view but loads nothing; the code that
  // caused it has to refresh by itself, as viewDidAppear does after reloadData().
  if (isTrigger) _refreshListData();
}

void QKCommonViewController::noticeButtonTaped() { showNoticeView(); }

void QKCommonViewController::mineButtonTaped() {
  // The settings screen is looked up by protocol name, which avoids a dependency on its class. If
  // no service answers, the tap does nothing.
  auto screen = QKMediator::sharedInstance().serviceWithProtocolString("QKSettingViewControllerProtocol");
  if (screen) QKMediator::sharedInstance().navigator().pushServiceWithAnimated(screen, true);
}

void QKCommonViewController::showRedSpot(std::optional<long> value) {
  // No value hides the badge. Zero is a value and is passed on to the badge like any other number.
  if (!value) {
    qk_hideBadge(*noticeButtonItem());
    return;
  }
  // long differs in width between platforms, so the number is converted to a fixed 64 bits first.
  qk_showBadgeWithValue(*noticeButtonItem(), platform::Value(static_cast<int64_t>(*value)));
}

// The public cloud ---------------------------------------------------------------------

void QKCommonViewControllerVersionPublic::refreshRedSpot() {
  // The answer may come after the screen has gone; the weak pointer lets it be dropped then and
  // does not keep the screen alive for it.
  std::weak_ptr<QKCommonViewControllerVersionPublic> weak = sharedAs<QKCommonViewControllerVersionPublic>();
  qk_commonRequestRedSpotVersionPublic(*userFacade(), [weak](std::optional<long> value) {
    if (auto self = weak.lock()) self->showRedSpot(value);
  });
}

void QKCommonViewControllerVersionPublic::showNoticeView() {
  // The connection is checked first, so an offline user gets the message whether signed in or not.
  if (!userFacade()->isConnectionAvailable()) {
    QKHUDHelper::showToastWithMessage(
        commonTabText("The current network environment is not available, check the network connection!"), view());
    return;
  }
  // Any other login state ends here without a message.
  if (userSession().loginState() != QKLoginUserState::kLoginStateUser) return;
  qk_commonPushNoticePageVersionPublic(userSession());
}

void QKCommonViewControllerVersionPublic::didReLogin() {
  // Changes nothing on this screen; reacting to the notification is up to its observers.
  platform::NSNotificationCenter::defaultCenter().postNotificationName("kLoginOutNotification", nullptr);
}

void QKCommonViewControllerVersionPublic::scanButtonTaped() {
  auto scanner = QKMediator::sharedInstance().service<QKQRCodeScanViewControllerProtocol>();
  if (!scanner) {
    QKHUDHelper::showToastWithMessage(commonTabText("This feature is not available yet"));
    return;
  }
  std::weak_ptr<QKCommonViewControllerVersionPublic> weak = sharedAs<QKCommonViewControllerVersionPublic>();
  scanner->setDidScanCompletion([weak](const QKQRCodeScanResults& results) {
    auto self = weak.lock();
    // Only the first result counts. An empty list or a null first entry is ignored, and so is a
    // scan that finishes after this screen has gone.
    if (self && !results.empty() && results.front()) self->_handleScanedCode(results.front()->resultString);
  });
  // The service is known here by its protocol, while the navigator takes a platform object, hence
  // the cast at run time.
  QKMediator::sharedInstance().navigator().presentService(std::dynamic_pointer_cast<platform::Object>(scanner),
                                                          sharedAs<QKCommonViewControllerVersionPublic>(), true,
                                                          nullptr);
}

void QKCommonViewControllerVersionPublic::_handleScanedCode(const std::string& text) {
  auto self = sharedAs<QKCommonViewControllerVersionPublic>();
  // The screen is passed three times: as itself, as delegate of the confirm page and as delegate
  // of the failure page. Their answers come back to the two methods below, which can start another
  // round.
  qk_commonHandleScanedCode(*self->userFacade(), text, self, std::static_pointer_cast<QKScanCodeConfirmViewControllerDelegate>(self),
                            std::static_pointer_cast<QKScanFailedViewControllerDelegate>(self));
}

void QKCommonViewControllerVersionPublic::scanFailedViewController(QKScanFailedViewController&, long type) {
  // Scanning again opens a fresh scanner; other types need nothing from this screen.
  if (type == QKScanFailedViewControllerDelegate::kScanAgain) scanButtonTaped();
}

void QKCommonViewControllerVersionPublic::scanCodeConfirmViewControllerDidDismissedWithResult(
    QKScanCodeConfirmViewController&,
    int64_t result,
    const std::optional<std::string>& scanCode) {
  // A new scan made on the confirm page goes through the same handling as the first. Both
  // conditions are needed, since the code is optional and the result may be another one.
  if (result == QKScanCodeConfirmViewController::kNewScan && scanCode) _handleScanedCode(*scanCode);
}

// The private deployment ---------------------------------------------------------------

void QKCommonViewControllerVersionPrivate::refreshRedSpot() {
  std::weak_ptr<QKCommonViewControllerVersionPrivate> weak = sharedAs<QKCommonViewControllerVersionPrivate>();
  // Uses this edition's own request, but the answer ends in the same showRedSpot as in the public
  // one, so the badge rules stay in one place.
  qk_commonRequestRedSpotVersionPrivate(*userFacade(), [weak](std::optional<long> value) {
    if (auto self = weak.lock()) self->showRedSpot(value);
  });
}

// Goes straight to the messages screen: unlike the public edition, it looks at neither the
// connection nor the login state before pushing.
void QKCommonViewControllerVersionPrivate::showNoticeView() { qk_commonPushMessagesScreenVersionPrivate(); }
