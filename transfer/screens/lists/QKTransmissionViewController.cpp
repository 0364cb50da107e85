/*
 * Hosts the download and upload lists as two pages under a segment bar and runs the edit mode they
 * share. A tap on the edit button goes to the current page, and this controller follows when the
 * page reports the change back: setEditing() swaps the navigation items and shows or hides the
 * bottom tool bar. The bar takes its items from the current page and hands taps back to it.
 * Reports from a page that is not current are ignored. Views, buttons and pages are built on first
 * use and then kept.
 */
#include "transfer/screens/lists/QKTransmissionViewController.h"

#include <algorithm>

#include "app/framework/QKMContext.h"
#include "foundation/ui/QKButtonHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "transfer/engine/QKTransmissionNotification.h"
#include "transfer/screens/lists/QKFileTransmissionViewController.h"
#include "transfer/screens/lists/QKTransmissionListLook.h"
#include "ui/widgets/QKScrollPageStyle.h"

QK_PROTOCOL(QKTransmissionVCServiceProtocol, QKMServiceProtocol);
QK_CLASS(QKTransmissionViewController, QKBaseLoadingViewController, QKTransmissionVCServiceProtocol)
    .method("initWithParams:", &QKTransmissionViewController::initWithParams);
QK_CLASS(QKTransmissionViewControllerVersionPublic, QKTransmissionViewController, QKTransmissionVCServiceProtocol)
    .method("initWithParams:", &QKTransmissionViewControllerVersionPublic::initWithParams);
QK_CLASS(QKTransmissionViewControllerVersionPrivate, QKTransmissionViewController, QKTransmissionVCServiceProtocol)
    .method("initWithParams:", &QKTransmissionViewControllerVersionPrivate::initWithParams);

using namespace QKTransmissionListLook;

QKTransmissionViewController::~QKTransmissionViewController() {
  // Both observers were added under `this`, so one call removes them.
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

void QKTransmissionViewController::initWithParams(const platform::Dictionary&) {
  // The notification center keeps these blocks until the destructor removes them. A strong
  // reference in a block would keep the destructor from ever running.
  std::weak_ptr<QKTransmissionViewController> weak = sharedAs<QKTransmissionViewController>();
  auto& center = platform::NSNotificationCenter::defaultCenter();
  center.addObserver(this, QKFileTransmissionViewController::kLocalNotificationWindowTapedNotification,
                     [weak](const platform::NSNotification& note) {
                       if (auto self = weak.lock()) self->didReceiveLocalNotificationWindowTapedNotification(note);
                     });
  center.addObserver(this, kFileUploadedNotification, [weak](const platform::NSNotification& note) {
    if (auto self = weak.lock()) self->didReceiveFileUploadedNotification(note);
  });
}

const std::shared_ptr<QKScrollPageController>& QKTransmissionViewController::pageView() {
  if (!pageView_) {
    auto style = std::make_shared<QKScrollPageStyle>();
    style->IOSSegment = false;
    style->segmentViewBackgroundColor = platform::UIColor::whiteColor();
    style->showSegmentViewSeparatorLine = true;
    style->segmentViewSeparatorLineColor = qk_colorWithRGB(kSeparator, 0.4);
    style->normalTitleColor = qk_colorWithRGB(kNameColour);
    style->selectedTitleColor = qk_colorWithRGB(0x2C7DF1);
    style->showLine = true;
    style->scrollLineColor = qk_colorWithRGB(0x2C7DF1);
    style->scrollLineHeight = 3;
    // Half of the line's height of 3, which gives it round ends.
    style->scrollLineCornerRadius = 1.5;
    style->adjustCoverOrLineWidth = true;
    style->scrollTitle = true;
    style->titleFont = platform::UIFont::systemFontOfSize(16);
    style->gradualChangeTitleColor = true;
    auto self = sharedAs<QKTransmissionViewController>();
    pageView_ = QKScrollPageController::scrollPageControllerWithStyle(style, self, self);
  }
  return pageView_;
}

// An estimate from the screen for the first frame; placeSubViews() later replaces it with the
// view's real height. For a screen 667 high where neither device test holds: 667 - 20 - 44 - 44 -
// 49 = 510. For one 812 high where both hold: 812 - 44 - 44 - 44 - 49 - 34 = 597.
double QKTransmissionViewController::contentHeight() const {
  const auto& device = platform::UIDevice::currentDevice();
  const double status = isIphoneXSeries(device) ? 44 : 20;
  double height = platform::UIScreen::mainScreen().bounds().height() - status - 44 - 44 - 49;
  if (isFullScreen(device)) height -= 34;
  return std::max(0.0, height);
}

const std::shared_ptr<QKScrollPageSegmentView>& QKTransmissionViewController::segmentView() {
  if (!segmentView_) {
    // Goes through pageView(), so the page controller and its style exist before either of its
    // views.
    segmentView_ = pageView()->segmentViewWithFrame({0, 0, platform::UIScreen::mainScreen().bounds().width(), 44});
  }
  return segmentView_;
}

const std::shared_ptr<QKScrollPageContentView>& QKTransmissionViewController::contentView() {
  if (!contentView_) {
    contentView_ = pageView()->contentViewWithFrame(
        {0, 0, platform::UIScreen::mainScreen().bounds().width(), contentHeight()});
  }
  return contentView_;
}

const std::shared_ptr<platform::UIBarButtonItem>& QKTransmissionViewController::selectButton() {
  if (!selectButton_) {
    // The controller owns the button and the button owns the block, so a strong capture would keep
    // both alive for good. The other buttons do the same.
    std::weak_ptr<QKTransmissionViewController> weak = sharedAs<QKTransmissionViewController>();
    selectButton_ = std::make_shared<platform::UIBarButtonItem>(
        localized("select all"), platform::UIBarButtonItemStyle::Plain, [weak](const auto&) {
          if (auto self = weak.lock()) self->selectButtonTaped();
        });
  }
  return selectButton_;
}

const std::shared_ptr<platform::UIBarButtonItem>& QKTransmissionViewController::cancelEditButton() {
  if (!cancelEditButton_) {
    std::weak_ptr<QKTransmissionViewController> weak = sharedAs<QKTransmissionViewController>();
    cancelEditButton_ = std::make_shared<platform::UIBarButtonItem>(
        localized("cancel"), platform::UIBarButtonItemStyle::Plain, [weak](const auto&) {
          if (auto self = weak.lock()) self->cancelButtonTaped();
        });
  }
  return cancelEditButton_;
}

const std::shared_ptr<platform::UIBarButtonItem>& QKTransmissionViewController::editButton() {
  if (!editButton_) {
    auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    button->setFrame({0, 0, 30, 30});
    qk_setNormalImage(*button, platform::UIImage::imageNamed("qk_nav_edit"));
    std::weak_ptr<QKTransmissionViewController> weak = sharedAs<QKTransmissionViewController>();
    // The action sits on the inner button, because a bar item made from a custom view does not
    // send an action of its own.
    button->addAction(
        [weak](platform::UIControl&, const platform::UIEvent*) {
          if (auto self = weak.lock()) self->editButtonTaped();
        },
        platform::UIControlEventTouchUpInside);
    editButton_ = std::make_shared<platform::UIBarButtonItem>(button);
  }
  return editButton_;
}

const std::shared_ptr<QKBottomToolBar>& QKTransmissionViewController::bottomToolBar() {
  if (!bottomToolBar_) {
    // The bar is tied to whichever window is key on the first call, and viewDidLoad() already gets
    // here through setEditing(false). A later change of the key window does not move it.
    auto window = platform::UIApplication::sharedApplication().keyWindow();
    bottomToolBar_ = QKBottomToolBar::bottomToolBarWithConfigUseBlock([&](QKBottomToolBarConfig& c) {
      c.setTopBorderColor()(qk_colorWithRGB(kSeparator, 0.4));
      c.setParentView()(std::weak_ptr<platform::UIView>(window));
      c.setShowAnimationDuration()(0.1);
    });
    auto self = sharedAs<QKTransmissionViewController>();
    bottomToolBar_->setDataSource(self);
    bottomToolBar_->setDelegate(self);
  }
  return bottomToolBar_;
}

const std::shared_ptr<QKTransmissionDownloadViewController>& QKTransmissionViewController::downloadViewController() {
  if (!downloadViewController_) {
    downloadViewController_ = makeWithUserContext<QKTransmissionDownloadViewController>();
    // Set right at creation, so that no report of the page is missed. pageOf() may also be what
    // creates the page.
    downloadViewController_->setDelegate(sharedAs<QKTransmissionViewController>());
  }
  return downloadViewController_;
}

const std::shared_ptr<QKTransmissionUploadViewController>& QKTransmissionViewController::uploadViewController() {
  if (!uploadViewController_) {
    uploadViewController_ = makeWithUserContext<QKTransmissionUploadViewController>();
    uploadViewController_->setDelegate(sharedAs<QKTransmissionViewController>());
  }
  return uploadViewController_;
}

// Life cycle ------------------------------------------------------------------------------

void QKTransmissionViewController::viewDidLoad() {
  QKBaseLoadingViewController::viewDidLoad();
  // Puts the normal title and edit button in place. The part that resets a page is skipped while
  // none is current.
  setEditing(false);
  view()->addSubview(segmentView());
  view()->addSubview(contentView());
  pageView()->reloadData();
  // The pages change only by a tap on a title.
  pageView()->setContentViewCanScroll(false);
  // Replaces the frames taken from the screen with ones taken from the view.
  placeSubViews();
}

void QKTransmissionViewController::placeSubViews() {
  const auto bounds = view()->bounds();
  segmentView()->setFrame({0, 0, bounds.width(), 44});
  // The pages get what the segment bar leaves: in a view 600 high they start at 44 and are 556
  // high. In a view lower than 44 the height is 0 rather than negative.
  contentView()->setFrame({0, 44, bounds.width(), std::max(0.0, bounds.height() - 44)});
}

void QKTransmissionViewController::viewDidLayoutSubviews() {
  QKBaseLoadingViewController::viewDidLayoutSubviews();
  // Repeated after each layout pass, so the pages follow a change of the view's size.
  placeSubViews();
}

// From system 11 on the container shows a large title while it is shown.
void QKTransmissionViewController::viewWillAppear(bool animated) {
  QKBaseLoadingViewController::viewWillAppear(animated);
  if (qkm_systemVersionNumber() < 11) return;
  if (auto navigation = navigationController()) navigation->navigationBar()->setPrefersLargeTitles(true);
  navigationItem()->setLargeTitleDisplayMode(platform::UINavigationItemLargeTitleDisplayMode::Always);
}

void QKTransmissionViewController::viewWillDisappear(bool animated) {
  QKBaseLoadingViewController::viewWillDisappear(animated);
  if (qkm_systemVersionNumber() < 11) return;
  // The navigation bar is shared by every screen of the stack, so the setting made on appearing
  // has to be undone here. The display mode belongs to this controller's own navigation item and
  // can stay.
  if (auto navigation = navigationController()) navigation->navigationBar()->setPrefersLargeTitles(false);
}

void QKTransmissionViewController::viewDidAppear(bool animated) {
  QKBaseLoadingViewController::viewDidAppear(animated);
  // The page is read again each time the screen comes back, since transfers may have moved on
  // meanwhile.
  if (currentSubViewController_) currentSubViewController_->reloadData();
  // Paired with prepareToDispose() in viewDidDisappear(); the two calls have to stay balanced.
  bottomToolBar()->prepareToShow();
}

void QKTransmissionViewController::viewDidDisappear(bool animated) {
  QKBaseLoadingViewController::viewDidDisappear(animated);
  bottomToolBar()->prepareToDispose();
}

// Edit mode -------------------------------------------------------------------------------

void QKTransmissionViewController::setEditing(bool editing) {
  // Set before the page is touched: unSelectAll() below may make the page report its selection,
  // and those reports are dropped only if editing_ is already false.
  editing_ = editing;
  auto& item = *navigationItem();
  if (editing) {
    // Selection reports that came before edit mode are ignored, so the button's first title is
    // read from the page itself.
    const bool all = currentSubViewController_ && currentSubViewController_->isAllSelected();
    selectButton()->setTitle(localized(all ? "unselect all" : "select all"));
    item.setLeftBarButtonItems({selectButton()});
    item.setRightBarButtonItems({cancelEditButton()});
    item.setTitle(localized("Select a document"));
    // Reloaded before it is shown, or the bar could appear with the items of the page that was
    // edited last.
    bottomToolBar()->reloadData();
    bottomToolBar()->showAnimated(true);
    return;
  }
  item.setTitle(localized("transmission list"));
  item.setLeftBarButtonItems({});
  item.setRightBarButtonItems({editButton()});
  // The local copy keeps the page alive should one of its reports change the current page.
  if (auto page = currentSubViewController_) {
    page->unSelectAll();
    // If the page reports this change, setEditing(false) runs a second time. That ends only
    // because a page reports actual changes; one that reported every call would loop.
    page->setEditing(false);
  }
  bottomToolBar()->dismissAnimated(true);
}

void QKTransmissionViewController::editButtonTaped() {
  // editing_ is not set here. If the page does not enter edit mode, the title, the buttons and the
  // tool bar stay as they are.
  if (!editing_ && currentSubViewController_) currentSubViewController_->setEditing(true);
}

void QKTransmissionViewController::selectButtonTaped() {
  auto page = currentSubViewController_;
  if (!page) return;
  // Only the page's selection is changed; the count in the title and the button's wording follow
  // from the page's reports.
  if (page->isAllSelected()) {
    page->unSelectAll();
  } else {
    page->selectAll();
  }
}

void QKTransmissionViewController::_reloadTitleWithSelectedItems(const std::vector<platform::ObjectPtr>& items) {
  // The count is passed as a string because %@ takes an object: with three items the placeholder
  // becomes 3. An empty selection brings back the prompt that setEditing(true) shows.
  navigationItem()->setTitle(items.empty() ? localized("Select a document")
                                           : QKUnity::stringWithObjectFormat(localized("Select%@ items"),
                                                                             std::to_string(items.size())));
}

void QKTransmissionViewController::_reloadSelectButtonWithState(unsigned long state) {
  // In state 1 the button offers to unselect, in states 0 and 2 to select. Any other value leaves
  // the title alone.
  if (state == 1) selectButton()->setTitle(localized("unselect all"));
  if (state == 0 || state == 2) selectButton()->setTitle(localized("select all"));
}

void QKTransmissionViewController::didReceiveLocalNotificationWindowTapedNotification(
    const platform::NSNotification& note) {
  // Taps meant for another module arrive under the same notification name and are left to it.
  if (qk_stringValueForKey(note.userInfo, QKTransmissionNotification::kModuleKey) !=
      QKTransmissionNotification::kModuleValue)
    return;
  const std::string action = qk_stringValueForKey(note.userInfo, QKTransmissionNotification::kActionKey);
  // The indexes are those of childViewControllersOfContentView(). Any other action leaves the page
  // as it is.
  if (action == "download") pageView()->scrollToIndex(0, false);
  if (action == "upload") pageView()->scrollToIndex(1, false);
}

// The pages -------------------------------------------------------------------------------

std::optional<std::vector<QKScrollPageChild>> QKTransmissionViewController::childViewControllersOfContentView() {
  // The order is a contract: titlesOfSegmentView() and the indexes 0 and 1 used for notification
  // taps must match it.
  return std::vector<QKScrollPageChild>{downloadViewController(), uploadViewController()};
}

std::optional<std::vector<std::string>> QKTransmissionViewController::titlesOfSegmentView() {
  return std::vector<std::string>{localized("download list"), localized("upload list")};
}

// The child arrives as a plain object and is recognised by its address, so no cast is needed. An
// unknown child gives nullptr, which leaves no page current.
std::shared_ptr<QKTransmissionListPage> QKTransmissionViewController::pageOf(platform::Object& child) {
  if (&child == downloadViewController().get()) return downloadViewController();
  if (&child == uploadViewController().get()) return uploadViewController();
  return nullptr;
}

void QKTransmissionViewController::scrollPageControllerChildViewControllerWillAppearForIndex(
    QKScrollPageController*, platform::Object& child, unsigned long) {
  // Must come before the switch: it is the outgoing page that has to lose its selection and leave
  // edit mode. The other way round, that page would stay in edit mode out of sight.
  setEditing(false);
  currentSubViewController_ = pageOf(child);
}

void QKTransmissionViewController::scrollPageControllerChildViewControllerDidAppearForIndex(
    QKScrollPageController*, platform::Object& child, unsigned long) {
  currentSubViewController_ = pageOf(child);
  // Reports of a changed editable state are ignored while a page is not current, so the button is
  // set afresh from the page that has appeared.
  editButton()->setEnabled(currentSubViewController_ && currentSubViewController_->isEditable());
}

void QKTransmissionViewController::subViewControllerDidSelectedItemsChanged(
    QKTransmissionListPage& page, const std::vector<platform::ObjectPtr>& items) {
  // The editing_ test protects the normal title. setEditing(false) sets "transmission list" and
  // then clears the selection; a report of that empty selection would otherwise change the title
  // to "Select a document".
  if (isCurrent(page) && editing_) _reloadTitleWithSelectedItems(items);
}

void QKTransmissionViewController::subViewControllerDidEditStateChanged(QKTransmissionListPage& page, bool editing) {
  // No test of editing_ here, since this is the report that turns edit mode on.
  if (isCurrent(page)) setEditing(editing);
}

void QKTransmissionViewController::subViewControllerDidSelectedStateChanged(QKTransmissionListPage& page,
                                                                           unsigned long state) {
  if (isCurrent(page) && editing_) _reloadSelectButtonWithState(state);
}

void QKTransmissionViewController::subViewControllerDidEditableChange(QKTransmissionListPage& page, bool editable) {
  if (isCurrent(page)) editButton()->setEnabled(editable);
}

void QKTransmissionViewController::didBottomBarReloadedAtSubViewController(QKTransmissionListPage& page) {
  // Outside edit mode nothing is lost by skipping this, because setEditing(true) reloads the bar
  // before showing it.
  if (isCurrent(page) && editing_) bottomToolBar()->reloadData();
}

// The bottom tool bar ---------------------------------------------------------------------

long QKTransmissionViewController::numberOfItemsAtBottomToolBar(QKBottomToolBar&) {
  // Without a current page the bar is empty, which also covers the time before the first page
  // appears.
  return currentSubViewController_ ? static_cast<long>(currentSubViewController_->bottomToolBarItems().size()) : 0;
}

std::shared_ptr<QKBottomToolBarItem> QKTransmissionViewController::bottomToolBarItemAtIndex(QKBottomToolBar&,
                                                                                          long index) {
  if (!currentSubViewController_ || index < 0) return nullptr;
  const auto items = currentSubViewController_->bottomToolBarItems();
  // The items are fetched anew for each index, so there may be fewer than when they were counted;
  // an index past the end gives nullptr.
  return static_cast<size_t>(index) < items.size() ? items[static_cast<size_t>(index)] : nullptr;
}

void QKTransmissionViewController::bottomToolBarTapItem(QKBottomToolBar&,
                                                        const std::shared_ptr<QKBottomToolBarItem>& item, long) {
  // The page is told the item, not its index, so it need not rely on the order of the bar. The
  // copy keeps the page alive while it handles the tap.
  if (auto page = currentSubViewController_) page->bottomBarTapedWithItem(item);
}
