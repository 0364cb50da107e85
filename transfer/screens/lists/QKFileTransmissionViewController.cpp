/*
 * Shows one table whose content is switched between the download and the upload data source. A
 * change of index in the segmented bar picks the source, makes it if needed, installs it in the
 * table and reloads it; a tapped local notification takes the same road by setting the index. The
 * rest is geometry: the navigation bar reports its height, and layoutFrames turns that and the
 * status bar into the place of the segmented bar and the table's top inset. initWithParams has to
 * run for the screen to hear notifications.
 */
#include "transfer/screens/lists/QKFileTransmissionViewController.h"

#include "app/framework/QKMediator.h"
#include "foundation/ui/QKButtonHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "transfer/screens/lists/QKTransmissionListLook.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStatusBar.h"
#include "transfer/engine/QKTransmissionNotification.h"
#include "ui/screens/QKEmptySet.h"
#include "ui/widgets/QKSegmentedViewStyle.h"

QK_PROTOCOL(QKFileTransmissionViewControllerProtocol, QKMServiceProtocol);
using namespace QKTransmissionListLook;

// Each edition registers the selector again, though the method behind it is the one inherited from
// this class.
QK_CLASS(QKFileTransmissionViewController, QKBaseEditableTableViewController, QKFileTransmissionViewControllerProtocol)
    .method("initWithParams:", &QKFileTransmissionViewController::initWithParams);
QK_CLASS(QKFileTransmissionViewControllerVersionPublic, QKFileTransmissionViewController,
         QKFileTransmissionViewControllerProtocol)
    .method("initWithParams:", &QKFileTransmissionViewControllerVersionPublic::initWithParams);
QK_CLASS(QKFileTransmissionViewControllerVersionPrivate, QKFileTransmissionViewController,
         QKFileTransmissionViewControllerProtocol)
    .method("initWithParams:", &QKFileTransmissionViewControllerVersionPrivate::initWithParams);

QKFileTransmissionViewController::QKFileTransmissionViewController(
    std::shared_ptr<const QKUserContext> context)
    : QKUserContextClient(std::move(context)) {}

QKFileTransmissionViewController::~QKFileTransmissionViewController() {
  // Matches the addObserver in initWithParams, which is keyed by the same pointer. The weak
  // capture there keeps the block harmless, but the entry itself would outlive the screen.
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Separate from the constructor because the weak reference to itself needs an object already owned
// by a shared pointer. The parameters are not read.
void QKFileTransmissionViewController::initWithParams(const platform::Dictionary&) {
  navigationBarHeiht_ = 96;
  std::weak_ptr<QKFileTransmissionViewController> weak = sharedAs<QKFileTransmissionViewController>();
  platform::NSNotificationCenter::defaultCenter().addObserver(
      this, kLocalNotificationWindowTapedNotification, [weak](const platform::NSNotification& note) {
        if (auto self = weak.lock()) self->didReceiveLocalNotificationWindowTapedNotification(note);
      });
}

// Registers the new source's cell classes with the table at once, so they are known before the
// source is asked for a row. A filled slot is returned untouched. The template is defined in this
// source file, so only code here can instantiate it.
template <class Source>
std::shared_ptr<Source> QKFileTransmissionViewController::made(std::shared_ptr<Source>& slot) {
  if (!slot) {
    slot = makeWithUserContext<Source>();
    slot->registerCellClassWithTableView(*tableView());
  }
  return slot;
}

std::shared_ptr<QKFileTransmissionDownloadDataSource> QKFileTransmissionViewControllerVersionPublic::downloadDataSource() {
  if (!downloadDataSource_) {
    // The type of this local tells made() which class to build; passing the field itself would
    // build the plain download data source. The local starts out null, so it is the outer check on
    // the field that keeps the source to one.
    std::shared_ptr<QKFileTransmissionDownloadDataSourceVersionPublic> source;
    downloadDataSource_ = made(source);
  }
  return downloadDataSource_;
}

std::shared_ptr<QKFileTransmissionUploadDataSource> QKFileTransmissionViewControllerVersionPublic::uploadDataSoure() {
  if (!uploadDataSoure_) {
    // Typed for the edition for the same reason as in downloadDataSource().
    std::shared_ptr<QKFileTransmissionUploadDataSourceVersionPublic> source;
    uploadDataSoure_ = made(source);
  }
  return uploadDataSoure_;
}

std::shared_ptr<QKFileTransmissionDownloadDataSource> QKFileTransmissionViewControllerVersionPrivate::downloadDataSource() {
  if (!downloadDataSource_) {
    // The private edition's class is chosen by this type; the field only knows the common base.
    std::shared_ptr<QKFileTransmissionDownloadDataSourceVersionPrivate> source;
    downloadDataSource_ = made(source);
  }
  return downloadDataSource_;
}

std::shared_ptr<QKFileTransmissionUploadDataSource> QKFileTransmissionViewControllerVersionPrivate::uploadDataSoure() {
  if (!uploadDataSoure_) {
    std::shared_ptr<QKFileTransmissionUploadDataSourceVersionPrivate> source;
    uploadDataSoure_ = made(source);
  }
  return uploadDataSoure_;
}

// Built on first use, and not from the constructor, since setting the delegate needs a shared
// pointer to this screen. The screen's width is only a starting value; layoutFrames sets the frame
// from the view.
const std::shared_ptr<QKSegmentedView>& QKFileTransmissionViewController::segmentedView() {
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
    // The order of the titles fixes the indexes: 0 is the download list and 1 the upload list, as
    // the selection and notification handlers expect.
    segmentedView_ = QKSegmentedView::segmentedViewWithFrame(
        {0, 0, width, kSegmentedBarHeight}, {localized("download list"), localized("upload list")}, style);
    segmentedView_->setDelegate(sharedAs<QKFileTransmissionViewController>());
  }
  return segmentedView_;
}

const std::shared_ptr<platform::UIBarButtonItem>& QKFileTransmissionViewController::mineButtonItem() {
  if (!mineButtonItem_) {
    auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    button->setFrame({0, 0, 25, 25});
    qk_setNormalImage(*button, platform::UIImage::imageNamed("set_photo_mine"));
    // This screen owns the bar item, which holds the button and its action; a strong capture would
    // close a cycle and keep the screen alive.
    std::weak_ptr<QKFileTransmissionViewController> weak = sharedAs<QKFileTransmissionViewController>();
    button->addAction(
        [weak](platform::UIControl&, const platform::UIEvent*) {
          if (auto self = weak.lock()) self->mineButtonTaped();
        },
        platform::UIControlEventTouchUpInside);
    mineButtonItem_ = std::make_shared<platform::UIBarButtonItem>(button);
  }
  return mineButtonItem_;
}

std::string QKFileTransmissionViewController::navTitle() { return localized("transmission list"); }

std::vector<std::shared_ptr<platform::UIBarButtonItem>> QKFileTransmissionViewController::leftNavBarItems() {
  return {mineButtonItem()};
}

std::vector<std::shared_ptr<platform::UIBarButtonItem>> QKFileTransmissionViewController::rightNavBarItems() {
  return {editButton()};
}

std::shared_ptr<platform::UITableView> QKFileTransmissionViewController::makeTableView() {
  auto table = QKBaseEditableTableViewController::makeTableView();
  // The floating bar covers the top of the table.
  auto header = std::make_shared<platform::UIView>();
  // An empty header as high as the segmented bar moves the first row out from under it. Since the
  // header takes care of this height, the content inset in layoutFrames counts only the navigation
  // and status bars.
  header->setBackgroundColor(platform::UIColor::clearColor());
  header->setFrame({0, 0, platform::UIScreen::mainScreen().bounds().width(), kSegmentedBarHeight});
  table->setTableHeaderView(header);
  table->setScrollIndicatorInsets({kSegmentedBarHeight, 0, 0, 0});
  return table;
}

// While hidden, the height the bar would take; else the bar's own.
double QKFileTransmissionViewController::statusBarHeight() const {
  // A fixed value while hidden keeps the bar and the rows from jumping up when the status bar goes
  // away.
  if (platform::isStatusBarHidden()) return isIphoneXSeries(platform::UIDevice::currentDevice()) ? 44 : 20;
  return platform::statusBarFrame().height();
}

platform::UIEdgeInsets QKFileTransmissionViewController::emptySetContentInsets() {
  // With a navigation bar of 96 and a status bar of 20 the empty state starts at 96 + 44 + 20 =
  // 160.
  return {navigationBarHeiht_ + kSegmentedBarHeight + statusBarHeight(), 0, 0, 0};
}

void QKFileTransmissionViewController::prepare() {
  QKBaseEditableTableViewController::prepare();
  // Added after the base has prepared the view, so it lies above what is there already and floats
  // over the rows.
  view()->addSubview(segmentedView());
  setEditing(false);
}

void QKFileTransmissionViewController::placeSubViews() {
  QKBaseEditableTableViewController::placeSubViews();
  layoutFrames();
}

void QKFileTransmissionViewController::viewDidLayoutSubviews() {
  QKBaseEditableTableViewController::viewDidLayoutSubviews();
  layoutFrames();
}

// Can be called as often as layout runs. The segmented bar is framed each time, as the width may
// have changed, but the table is touched only when the top has moved.
void QKFileTransmissionViewController::layoutFrames() {
  const double top = navigationBarHeiht_ + statusBarHeight();
  segmentedView()->setFrame({0, top, view()->bounds().width(), kSegmentedBarHeight});
  // The view reaches under the large-title bar: the rows start below it.
  auto table = tableView();
  if (top == barInset_) return;
  auto insets = table->contentInset();
  // Has to be read before the inset changes, because a list resting at its top has an offset of
  // exactly minus the old inset.
  const bool atTop = table->contentOffset().y <= -insets.top;
  // Only the difference is added, so whatever else has been put into the inset survives. From 0 to
  // a top of 96 + 20 = 116 it adds 116; if the navigation bar then shrinks to 44, the top is 64
  // and it adds -52.
  insets.top += top - barInset_;
  barInset_ = top;
  table->setContentInset(insets);
  // A list at its top follows the new inset; one the user has scrolled keeps its offset.
  if (atTop) table->setContentOffset({table->contentOffset().x, -insets.top});
}

// The new height is stored first because both the layout and emptySetContentInsets read it; the
// empty state is reloaded last to pick up the new inset.
void QKFileTransmissionViewController::qk_largeNavigationBarFrameChangedWithFrame(const platform::CGRect& frame) {
  navigationBarHeiht_ = frame.height();
  layoutFrames();
  view()->layoutIfNeeded();
  qk_reloadEmptySet(*this);
}

void QKFileTransmissionViewController::viewDidAppear(bool animated) {
  QKBaseEditableTableViewController::viewDidAppear(animated);
  // The check keeps a return to this screen from loading the bar again.
  if (!segmentedView()->isDataLoaded()) segmentedView()->reloadData();
}

void QKFileTransmissionViewController::segmentedViewDidSelectedItemAtIndex(QKSegmentedView&, long index, bool) {
  std::shared_ptr<QKFileTransmissionListDataSource> source;
  // Index 0 is the download list and any other the upload list. The last argument makes no
  // difference.
  if (index == 0) {
    source = downloadDataSource();
  } else {
    source = uploadDataSoure();
  }
  // The getters of the plain class answer null as long as nothing is stored; the table then keeps
  // the source it has.
  if (!source) return;
  reloadDataSource(source, false);
  // Comes after the switch, because a data source touches the table only while it is the current
  // one.
  source->reloadData();
}

void QKFileTransmissionViewController::didReceiveLocalNotificationWindowTapedNotification(
    const platform::NSNotification& note) {
  const std::string module = qk_stringValueForKey(note.userInfo, QKTransmissionNotification::kModuleKey);
  const std::string action = qk_stringValueForKey(note.userInfo, QKTransmissionNotification::kActionKey);
  // Notifications of other modules are ignored, and below an action other than the two known ones
  // leaves the list as it is.
  if (module != QKTransmissionNotification::kModuleValue) return;
  if (action == "download") {
    // Only the bar's index is set here; installing the data source is left to
    // segmentedViewDidSelectedItemAtIndex.
    segmentedView()->setSelectedIndex(0, false);
  } else if (action == "upload") {
    segmentedView()->setSelectedIndex(1, false);
  }
}

void QKFileTransmissionViewController::mineButtonTaped() {
  // Found by its protocol's name, so no header of that screen is needed here. If no such service
  // is found, the tap does nothing.
  auto screen = QKMediator::sharedInstance().serviceWithProtocolString("QKSettingViewControllerProtocol");
  if (screen) QKMediator::sharedInstance().navigator().pushServiceWithAnimated(screen, true);
}
