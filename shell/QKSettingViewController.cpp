/*
 * Shows the settings screen: a header with the user's name, storage use and security level above a
 * table of switches and action rows. Views and rows are made by their getters on first use and
 * then kept, so a reload changes the same objects that are on show. The base class sets up the
 * table, places the views, answers the table's questions and runs the shared actions; the private
 * edition adds its list of rows, the footer, the reload and the choice of action for a tapped row.
 * Each appearance triggers reloadData, which starts the size and quota requests. Their callbacks
 * hold the screen weakly and do nothing once it is gone.
 */
#include "shell/QKSettingViewController.h"

#include <algorithm>

#include "account/gesture/QKGestureSettingViewControllerProtocol.h"
#include "account/manager/QKAuthorizeServiceProtocol.h"
#include "account/session/QKLoginModel.h"
#include "account/session/QKTenantCapability.h"
#include "app/config/QKAppStyle.h"
#include "app/framework/QKMediator.h"
#include "approvals/web/QKApprovalWebViewHandler.h"
#include "files/model/QKSecurityLevel.h"
#include "foundation/ui/QKAlertHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "foundation/values/QKURLHelper.h"
#include "messages/web/QKWebViewControllerProtocol.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSURL.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStatusBar.h"
#include "platform/ui/UIWindow.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKSessionResponses.h"
#include "shell/QKProtocolPolicyController.h"
#include "shell/QKSetting.h"
#include "shell/QKSettingTexts.h"
#include "ui/screens/QKHUDHelper.h"

// Both edition protocols extend the common one, so a screen made for an edition also answers to
// the common protocol.
QK_PROTOCOL(QKSettingViewControllerProtocol, QKMServiceProtocol);
QK_PROTOCOL(QKSettingViewControllerProtocolVersionPrivate, QKSettingViewControllerProtocol);
QK_PROTOCOL(QKSettingViewControllerProtocolVersionPublic, QKSettingViewControllerProtocol);
QK_CLASS(QKSettingViewController, QKBaseTableViewController, QKSettingViewControllerProtocol)
    .method("initWithParams:", &QKSettingViewController::initWithParams);
QK_CLASS(QKSettingViewControllerVersionPrivate, QKSettingViewController,
         QKSettingViewControllerProtocolVersionPrivate)
    .method("initWithParams:", &QKSettingViewControllerVersionPrivate::initWithParams);

using platform::UIColor;

namespace {

const UIColor kNameColor = qk_colorWithRGB(0x282E3D);
const UIColor kGreyText = qk_colorWithRGB(0x929CA9);
const UIColor kCounterGrey = qk_colorWithRGB(0xCCCCCC);
// The divisor is a floating-point number on purpose: with whole numbers each of these fractions
// would become 0.
const UIColor kCounterRed = UIColor::colorWithRed(223 / 255.0, 26 / 255.0, 33 / 255.0);

std::shared_ptr<platform::UILabel> makeLabel(std::shared_ptr<platform::UIFont> font,
                                             const UIColor& color) {
  auto label = std::make_shared<platform::UILabel>();
  label->setFont(std::move(font));
  label->setTextColor(color);
  return label;
}

}  // namespace

// The private edition registers under this object's address. Taking the entry out here keeps the
// notification center from holding the address of a destroyed screen.
QKSettingViewController::~QKSettingViewController() {
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

// A hidden status bar has no useful height, so a fixed 44 or 20 stands in for it and the header
// keeps its room at the top. With the 114 points the header adds, that makes it 158 or 134 high.
platform::CGFloat QKSettingViewController::statusBarHeight() {
  if (!platform::isStatusBarHidden()) return platform::statusBarFrame().height();
  return isIphoneXSeries(platform::UIDevice::currentDevice()) ? 44 : 20;
}

// Views.

const std::shared_ptr<platform::UIView>& QKSettingViewController::headerView() {
  if (!headerView_) {
    // Only the header's own frame is set here. Its subviews are created through their getters and
    // get their frames later, in placeSubViews.
    headerView_ = std::make_shared<platform::UIView>();
    headerView_->setBackgroundColor(UIColor::whiteColor());
    headerView_->setFrame(
        {0, 0, platform::UIScreen::mainScreen().bounds().width(), statusBarHeight() + 114});
    headerView_->addSubview(userPictureView());
    headerView_->addSubview(userNameLabel());
    headerView_->addSubview(cloudSizeLabel());
    headerView_->addSubview(cloudSpaceUsageProgressView());
    headerView_->addSubview(userSecurityLevelLabel());
  }
  return headerView_;
}

const std::shared_ptr<platform::UIImageView>& QKSettingViewController::userPictureView() {
  if (!userPictureView_) {
    userPictureView_ =
        std::make_shared<platform::UIImageView>(platform::UIImage::imageNamed("set_photoBack"));
    // An image view ignores touches by default, and without this the tap recognizer below would
    // not fire.
    userPictureView_->setUserInteractionEnabled(true);
    userPictureView_->addGestureRecognizer(userPictureTap());
  }
  return userPictureView_;
}

const std::shared_ptr<platform::UITapGestureRecognizer>& QKSettingViewController::userPictureTap() {
  if (!userPictureTap_) {
    // The screen owns the recognizer and the recognizer owns this callback, so a strong reference
    // to the screen would keep all of them alive for good.
    std::weak_ptr<QKSettingViewController> weakSelf = sharedAs<QKSettingViewController>();
    userPictureTap_ = std::make_shared<platform::UITapGestureRecognizer>(
        [weakSelf](platform::UIGestureRecognizer&) {
          if (auto self = weakSelf.lock()) self->userPictureTaped();
        });
    // userPictureTaped runs after eight taps in a row, so a plain tap on the picture does nothing.
    userPictureTap_->setNumberOfTapsRequired(8);
  }
  return userPictureTap_;
}

const std::shared_ptr<platform::UILabel>& QKSettingViewController::userNameLabel() {
  if (!userNameLabel_) {
    userNameLabel_ = makeLabel(platform::UIFont::fontWithName("PingFang-SC-Medium", 21), kNameColor);
    userNameLabel_->setTextAlignment(platform::NSTextAlignment::kLeft);
    userNameLabel_->setLineBreakMode(platform::NSLineBreakMode::kByTruncatingTail);
  }
  return userNameLabel_;
}

const std::shared_ptr<platform::UILabel>& QKSettingViewController::cloudSizeLabel() {
  if (!cloudSizeLabel_) cloudSizeLabel_ = makeLabel(platform::UIFont::systemFontOfSize(12), kGreyText);
  return cloudSizeLabel_;
}

const std::shared_ptr<platform::UIProgressView>& QKSettingViewController::cloudSpaceUsageProgressView() {
  if (!cloudSpaceUsageProgressView_) {
    cloudSpaceUsageProgressView_ = std::make_shared<platform::UIProgressView>();
    cloudSpaceUsageProgressView_->setProgressTintColor(qk_colorWithRGB(0x7BDF92));
    cloudSpaceUsageProgressView_->setTrackTintColor(qk_colorWithRGB(0xC6CDD7, 0.4));
    // Half of the bar's height of 4 given in placeSubViews, which rounds the ends fully. The
    // clipping below is needed for the coloured part to follow the rounded corners.
    cloudSpaceUsageProgressView_->layer().setCornerRadius(2);
    cloudSpaceUsageProgressView_->layer().setMasksToBounds(true);
  }
  return cloudSpaceUsageProgressView_;
}

const std::shared_ptr<platform::UILabel>& QKSettingViewController::userSecurityLevelLabel() {
  if (!userSecurityLevelLabel_)
    userSecurityLevelLabel_ = makeLabel(platform::UIFont::systemFontOfSize(12), kGreyText);
  return userSecurityLevelLabel_;
}

const std::shared_ptr<platform::UIButton>& QKSettingViewController::logoutButton() {
  if (!logoutButton_) {
    // Created without a frame; the private edition puts it into its footer and places it there.
    logoutButton_ = QKAppStyle::logoutStyleButtonWithTitle(QKUnity::getLocalizedString("logout"));
    std::weak_ptr<QKSettingViewController> weakSelf = sharedAs<QKSettingViewController>();
    logoutButton_->addAction(
        [weakSelf](platform::UIControl&, const platform::UIEvent*) {
          if (auto self = weakSelf.lock()) self->logoutButtonTaped();
        },
        platform::UIControlEventTouchUpInside);
  }
  return logoutButton_;
}

// Rows.

std::shared_ptr<QKDetailTableViewCell> QKSettingViewController::_detailRow(const char* key,
                                                                           long tag) {
  auto cell = std::make_shared<QKDetailTableViewCell>();
  cell->setIconImageHidden(true);
  cell->setBackgroundColor(UIColor::whiteColor());
  cell->setTitle(QKUnity::getLocalizedString(key));
  // The tag is what handleCellSelected switches on, so it has to identify the row's action; the
  // title and the position play no part in that choice.
  cell->setTag(tag);
  return cell;
}

const std::shared_ptr<QKSwitchTableViewCell>& QKSettingViewController::wifiSwitchCell() {
  if (!wifiSwitchCell_) {
    wifiSwitchCell_ = std::make_shared<QKSwitchTableViewCell>();
    wifiSwitchCell_->setTitle(QKUnity::getLocalizedString("Transfer Under WIFI Only"));
    wifiSwitchCell_->setTag(kTagWifi);
    wifiSwitchCell_->setBackgroundColor(UIColor::whiteColor());
    // Set before the change block is installed, so that showing the stored value cannot be taken
    // for a change made by the user.
    wifiSwitchCell_->setSwitchOn(userSettings().isTransferOnlyByWIFI());
    std::weak_ptr<QKSettingViewController> weakSelf = sharedAs<QKSettingViewController>();
    wifiSwitchCell_->setSwitchStateChangedBlock([weakSelf](bool on) {
      if (auto self = weakSelf.lock()) self->_handleWIFISwitchCellChanged(on);
    });
  }
  return wifiSwitchCell_;
}

const std::shared_ptr<QKSwitchTableViewCell>& QKSettingViewController::gesturePasswordSwitchCell() {
  if (!gesturePasswordSwitchCell_) {
    // No position is set here. _reloadGestureCells sets it on each reload, because the pattern can
    // be created or removed while other screens are in front.
    gesturePasswordSwitchCell_ = std::make_shared<QKSwitchTableViewCell>();
    gesturePasswordSwitchCell_->setTitle(QKUnity::getLocalizedString("Guesture"));
    gesturePasswordSwitchCell_->setTag(kTagGesture);
    gesturePasswordSwitchCell_->setBackgroundColor(UIColor::whiteColor());
    std::weak_ptr<QKSettingViewController> weakSelf = sharedAs<QKSettingViewController>();
    gesturePasswordSwitchCell_->setSwitchStateChangedBlock([weakSelf](bool on) {
      if (auto self = weakSelf.lock()) self->_handleGesturePasswordSwitchCellChanged(on);
    });
  }
  return gesturePasswordSwitchCell_;
}

// Makes a getter that creates its row on the first call and keeps it in the member of the same
// name with an underscore: customPicNameCell fills customPicNameCell_. Each use therefore needs a
// matching member in the class.
#define QK_SETTING_ROW(getter, key, tag)                                            \
  const std::shared_ptr<QKDetailTableViewCell>& QKSettingViewController::getter() { \
    if (!getter##_) getter##_ = _detailRow(key, tag);                               \
    return getter##_;                                                               \
  }
QK_SETTING_ROW(customPicNameCell, "Custom upload pictures name", kTagCustomPicName)
QK_SETTING_ROW(modifyGesturePasswordCell, "Change Pattern", kTagModifyGesture)
QK_SETTING_ROW(cleanCacheFilesCell, "Clear Cached Files", kTagCleanCache)
QK_SETTING_ROW(cleanOfflineFilesCell, "Clear Completed", kTagCleanOffline)
QK_SETTING_ROW(aboutUsCell, "About VantorHalvex", kTagAboutUs)
QK_SETTING_ROW(protocolPolicyCell, "Agreement and policy", kTagProtocolPolicy)
#undef QK_SETTING_ROW

const std::shared_ptr<QKDefaultTableViewCell>& QKSettingViewController::currentVersionCell() {
  if (!currentVersionCell_) {
    // Made without content; _reloadVersion of the private edition fills in the version text.
    currentVersionCell_ = std::make_shared<QKDefaultTableViewCell>();
    currentVersionCell_->setTitle(QKUnity::getLocalizedString("Current Version"));
    currentVersionCell_->setBackgroundColor(UIColor::whiteColor());
    currentVersionCell_->setTag(kTagCurrentVersion);
  }
  return currentVersionCell_;
}

// Building.

void QKSettingViewController::viewDidLoad() {
  QKBaseTableViewController::viewDidLoad();  // prepare, then placeSubViews
}

void QKSettingViewController::prepare() {
  QKBaseTableViewController::prepare();
  view()->setBackgroundColor(UIColor::whiteColor());
  // The content reaches up under the top bars, which is why the header's height includes the
  // status bar.
  setEdgesForExtendedLayout(platform::UIRectEdgeTop);
  const auto& table = tableView();
  table->setBounces(false);
  table->setShowsVerticalScrollIndicator(false);
  // The table draws no separators of its own; the lines are added to each cell when the table asks
  // for it.
  table->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  table->setBackgroundColor(qk_colorWithRGB(0xF8F8F8));
  table->setRowHeight(50);
  // A table takes the height of its header from the view's frame at this moment, so headerView()
  // sets that frame before returning the view.
  table->setTableHeaderView(headerView());
  // Added only if it is not in the view already, so it does not matter whether the base class has
  // placed the table.
  if (table->superview() != view()) view()->addSubview(table);
}

// Runs again on each layout pass, so it only sets frames and creates nothing but views not yet
// made. The order matters, since each frame is worked out from the one before: picture, name,
// size, bar, level.
void QKSettingViewController::placeSubViews() {
  tableView()->setFrame(view()->bounds());
  const auto header = headerView()->bounds();
  const platform::CGFloat status = statusBarHeight();
  // Centres the picture in the part of the header below the status bar. With a status bar of 44
  // the header is 158 high, so the top is 79 + 22 - 25 = 76 and the centre is 101, halfway between
  // 44 and 158.
  userPictureView()->setFrame({16, header.midY() + status / 2 - 25, 50, 50});
  const auto picture = userPictureView()->frame();
  const platform::CGFloat left = picture.maxX() + 16;
  // On a header 375 wide the picture ends at 66, the texts start at 82, and 273 remains for them,
  // with 20 kept free on the right.
  const platform::CGFloat width = header.width() - 20 - left;
  const platform::CGFloat nameHeight = 26;
  // The two hooks let an edition choose: the name hangs from the picture's top edge by an offset,
  // or is centred on the picture. The lines below it move along with it.
  const platform::CGFloat nameTop = nameLabelAtPictureTop()
                                        ? picture.minY() + nameLabelTopOffset()
                                        : picture.midY() - nameHeight / 2;
  userNameLabel()->setFrame({left, nameTop, width, nameHeight});
  // From the top of the name, the size line starts 35 lower, the bar 53 and the security level 65,
  // so the block is 79 high.
  cloudSizeLabel()->setFrame({left, userNameLabel()->frame().maxY() + 9, width, 14});
  cloudSpaceUsageProgressView()->setFrame({left, cloudSizeLabel()->frame().maxY() + 4, width, 4});
  userSecurityLevelLabel()->setFrame(
      {left, cloudSpaceUsageProgressView()->frame().maxY() + 8, width, 14});
}

void QKSettingViewController::viewWillLayoutSubviews() {
  QKBaseTableViewController::viewWillLayoutSubviews();
  // The call is virtual, so the private edition places its footer button on each layout pass too.
  placeSubViews();
}

void QKSettingViewController::viewDidAppear(bool animated) {
  QKBaseTableViewController::viewDidAppear(animated);
  // Done at each appearance and not just once, so that a pattern, a prefix or a size changed while
  // another screen was in front shows on return.
  reloadData();
}

void QKSettingViewController::viewWillDisappear(bool animated) {
  QKBaseTableViewController::viewWillDisappear(animated);
  auto navigation = navigationController();
  // More than one controller in the stack means that another screen is shown with this one, and
  // the bar is brought back for it. As the only screen in the stack it leaves the bar as it is.
  if (navigation && navigation->viewControllers().size() > 1)
    navigation->setNavigationBarHidden(false, animated);
}

// Table.

long QKSettingViewController::numberOfSectionsInTableView(platform::UITableView&) {
  // The sections are asked for anew in each of these table methods, so the counts follow the
  // current settings. A change in which rows exist needs a reloadData on the table, or its own
  // counts would no longer agree.
  return static_cast<long>(tableViewCells().size());
}

long QKSettingViewController::tableViewNumberOfRowsInSection(platform::UITableView&, long section) {
  auto sections = tableViewCells();
  // A section out of range has no rows, instead of reading past the end of the list.
  if (section < 0 || static_cast<size_t>(section) >= sections.size()) return 0;
  return static_cast<long>(sections[static_cast<size_t>(section)].size());
}

std::shared_ptr<platform::UITableViewCell> QKSettingViewController::tableViewCellForRowAtIndexPath(
    platform::UITableView& table, const platform::NSIndexPath& indexPath) {
  // The rows are the kept cells themselves and not reused ones, so an index is looked up in the
  // current list each time. The same index can mean another row after the gesture setting changes.
  auto sections = tableViewCells();
  std::shared_ptr<platform::UITableViewCell> cell;
  if (indexPath.section >= 0 && static_cast<size_t>(indexPath.section) < sections.size()) {
    const auto& rows = sections[static_cast<size_t>(indexPath.section)];
    if (indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < rows.size())
      cell = rows[static_cast<size_t>(indexPath.row)];
  }
  // The table needs a cell for every index it asks about, so an index out of range gets a blank
  // one.
  if (!cell) return std::make_shared<platform::UITableViewCell>();
  qk_addLinesForCell(table, *cell, indexPath, 16, qk_colorWithRGB(0xC6CDD7, 0.4));
  return cell;
}

void QKSettingViewController::tableViewDidSelectRowAtIndexPath(
    platform::UITableView& table, const platform::NSIndexPath& indexPath) {
  table.deselectRowAtIndexPath(indexPath, true);
  // Uses the same lookup as the table, so the action gets the very cell that was tapped, with its
  // tag.
  auto cell = tableViewCellForRowAtIndexPath(table, indexPath);
  handleCellSelected(cell, indexPath);
}

// Shared actions.

void QKSettingViewController::logout() {
  // Does nothing when no authorization service is registered.
  if (auto authorize = QKMediator::sharedInstance().service<QKAuthorizeServiceProtocol>())
    authorize->logout();
}

void QKSettingViewController::_handleWIFISwitchCellChanged(bool on) {
  // The setter stores the value first and then notifies its listeners, so nothing else has to be
  // told from here.
  userSettings().setTransferOnlyByWIFI(on);
}

// A single label serves the one text field of the prefix alert. It has a fixed frame because it is
// used as the field's right view.
const std::shared_ptr<platform::UILabel>& QKSettingViewController::textCountLabel() {
  if (!textCountLabel_) {
    textCountLabel_ = makeLabel(platform::UIFont::systemFontOfSize(17), kCounterGrey);
    textCountLabel_->setTextAlignment(platform::NSTextAlignment::kRight);
    textCountLabel_->setFrame({0, 0, 50, 25});
  }
  return textCountLabel_;
}

const std::shared_ptr<platform::UIAlertController>&
QKSettingViewController::customPicNameAlertController() {
  // The alert is built once and shown again later, so its field, counter and confirm button carry
  // their state from one showing to the next. _handleCustomPicNameCellTaped refreshes them for
  // that reason.
  if (customPicNameAlertController_) return customPicNameAlertController_;
  auto alert = platform::UIAlertController::alertControllerWithTitle(
      QKUnity::getLocalizedString("prefix name"), "", platform::UIAlertControllerStyle::Alert);
  std::weak_ptr<QKSettingViewController> weakSelf = sharedAs<QKSettingViewController>();
  // The alert owns its actions, so a strong reference to it inside one of them would be a cycle.
  std::weak_ptr<platform::UIAlertController> weakAlert = alert;
  alert->addAction(platform::UIAlertAction::actionWithTitle(
      QKUnity::getLocalizedString("cancel"), platform::UIAlertActionStyle::Cancel, nullptr));
  // Kept in a member so that _textFieldChanged can switch the button on and off while the user
  // types.
  determineAction_ = platform::UIAlertAction::actionWithTitle(
      QKUnity::getLocalizedString("determine"), platform::UIAlertActionStyle::Default,
      [weakSelf, weakAlert](const std::shared_ptr<platform::UIAlertAction>&) {
        auto self = weakSelf.lock();
        auto alert = weakAlert.lock();
        if (!self || !alert || alert->textFields().empty()) return;
        const std::string text = alert->textFields().front()->text();
        // A prefix with a forbidden character is refused with a toast, and the stored prefix stays
        // as it was.
        if (QKUtil::isIncludeSpecialCharact(text)) {
          QKHUDHelper::showToastWithMessage(
              QKUnity::getLocalizedString(
                  "Prefix names can not contain any of the following characters /: *? “<> | ”"),
              self->view());
          return;
        }
        self->userSettings().setPrefixName(text);
      });
  alert->addAction(determineAction_);
  alert->addTextFieldWithConfigurationHandler([weakSelf](const std::shared_ptr<platform::UITextField>& field) {
    auto self = weakSelf.lock();
    // The field is set up only if the screen still exists, since the counter label belongs to the
    // screen.
    if (!self) return;
    field->setRightView(self->textCountLabel());
    field->setRightViewMode(platform::UITextFieldViewMode::Always);
    field->addAction(
        [weakSelf](platform::UIControl& control, const platform::UIEvent*) {
          if (auto self = weakSelf.lock())
            self->_textFieldChanged(static_cast<platform::UITextField&>(control).text());
        },
        platform::UIControlEventEditingChanged);
  });
  customPicNameAlertController_ = alert;
  return customPicNameAlertController_;
}

void QKSettingViewController::_textFieldChanged(const std::string& text) {
  // Counted in UTF-16 units and not in bytes: a Chinese character counts as one, an emoji outside
  // the basic plane as two.
  const size_t length = qk_utf16Length(text);
  textCountLabel()->setText(
      qk_fillFormat("%lu/%lu", {std::to_string(length), std::to_string(kPrefixMaxLength)}));
  // A text of exactly the maximum length is still accepted.
  const bool tooLong = length > kPrefixMaxLength;
  textCountLabel()->setTextColor(tooLong ? kCounterRed : kCounterGrey);
  // The length limit is kept by this button alone: the confirm action checks for forbidden
  // characters but not for length. The action has to exist before it can be switched, hence the
  // check.
  if (determineAction_) determineAction_->setEnabled(!tooLong);
}

void QKSettingViewController::_handleCustomPicNameCellTaped() {
  const auto& alert = customPicNameAlertController();
  const std::string prefix = userSettings().prefixName().value_or("");
  // The alert is reused, so the field may still hold text from a cancelled edit. Setting the text
  // from code does not send the editing-changed event, which is why the update is called by hand
  // next.
  alert->textFields().front()->setText(prefix);
  // The counter and the confirm button follow the stored prefix each showing.
  _textFieldChanged(prefix);
  // Comes after _textFieldChanged, which writes to the same label. For the stored prefix "IMG" the
  // counter shows 3/10.
  textCountLabel()->setText(qk_fillFormat("%@/10", {std::to_string(qk_utf16Length(prefix))}));
  presentViewController(alert, true, nullptr);
}

namespace {

// Finds a screen by its protocol's name and casts it to that protocol. The result is null when
// nothing is registered or the object is of another kind, and the callers then leave without doing
// anything.
template <class P>
std::shared_ptr<P> gestureScreen() {
  return std::dynamic_pointer_cast<P>(
      QKMediator::sharedInstance().serviceWithProtocolString(P::kProtocolName));
}

}  // namespace

void QKSettingViewController::_handleModifyGesturePassCellTaped() {
  auto screen = gestureScreen<QKModifyGesturePasswordViewControllerProtocol>();
  if (!screen) return;
  // Read at the moment of the tap, so the screen gets the pattern that is stored now.
  screen->setOriginPassword(userSettings().gesturePassword());
  screen->presentFromViewController(sharedAs<platform::UIViewController>());
}

// The switch only opens a screen; moving it stores nothing. Turning it on leads to the set-up
// screen, turning it off asks for the current pattern first. If the user gives up, the next
// reloadData sets the switch back to what is stored.
void QKSettingViewController::_handleGesturePasswordSwitchCellChanged(bool on) {
  if (on) {
    auto screen = gestureScreen<QKSetupGesturePasswordViewControllerProtocol>();
    if (!screen) return;
    // There is no earlier pattern to compare with when a new one is set up.
    screen->setOriginPassword(std::nullopt);
    screen->presentFromViewController(sharedAs<platform::UIViewController>());
    return;
  }
  auto screen = gestureScreen<QKValidateGesturePasswordViewControllerProtocol>();
  if (!screen) return;
  screen->setOriginPassword(userSettings().gesturePassword());
  std::weak_ptr<QKSettingViewController> weakSelf = sharedAs<QKSettingViewController>();
  // Installed before the screen is presented, so that no answer can come before there is a block
  // to take it.
  screen->setDidValigatedBlock([weakSelf](bool validated) {
    auto self = weakSelf.lock();
    if (!self) return;
    // A failed check ends the session instead of just leaving the pattern in place.
    if (!validated) {
      self->forceLogout();
      return;
    }
    // Reached only after a successful check; this is the one place in the screen that removes the
    // pattern.
    self->userSettings().removeGesturePassword();
    // Shown in the key window and not in this view, so it does not depend on which screen is in
    // front at that moment.
    QKHUDHelper::showToastWithMessage(
        QKUnity::getLocalizedString("Password verified. Gesture verification is disabled."),
        platform::UIApplication::sharedApplication().keyWindow());
    // Moves the switch to off and drops the "Change Pattern" row, which exists only while a
    // pattern is stored.
    self->reloadData();
  });
  screen->presentFromViewController(sharedAs<platform::UIViewController>());
}

void QKSettingViewController::_reloadCloudSize() {
  // A refresh that fails keeps what was shown; only the first load shows the
  // waiting text.
  if (cloudSizeLabel()->text().empty()) {
    // An empty label marks the first load, as nothing has been written to it yet. On later reloads
    // the old figures stay until new ones arrive.
    cloudSizeLabel()->setText(QKUnity::getLocalizedString("Loading..."));
    cloudSpaceUsageProgressView()->setProgress(0, false);
  }
  std::weak_ptr<QKSettingViewController> weakSelf = sharedAs<QKSettingViewController>();
  userFacade()->getUserInfoByUserInformationResult(
      [weakSelf](const std::shared_ptr<SessionResponse>& response) {
        auto self = weakSelf.lock();
        if (!self) return;
        // A missing response and a reply without two readable counts end the same way: no quota,
        // and neither the login record nor the view is touched.
        auto quota = qk_quotaFromUserInfo(response ? response->userInfo : std::nullopt);
        if (!quota) return;
        auto& login = self->userLoginRecord();
        // The login record keeps the two counts as text in bytes, not in the formatted form shown
        // to the user.
        login.size = std::to_string(quota->used);
        login.quota = std::to_string(quota->total);
        // The total goes first in both helper calls, while QKQuota lists the used bytes first, so
        // the order is easy to swap by mistake.
        self->cloudSizeLabel()->setText(QKUtil::capacityWithAll(quota->total, quota->used));
        self->cloudSpaceUsageProgressView()->setProgress(
            static_cast<float>(QKUtil::cloudSpaceUsageWithTotalCapacity(quota->total, quota->used)),
            true);
      });
}

void QKSettingViewController::_reloadGestureCells() {
  // Follows the store and not the last move of the switch, which corrects it after an unfinished
  // set-up or check.
  gesturePasswordSwitchCell()->setSwitchOn(userSettings().hasSetGesturePassword());
}

void QKSettingViewController::_reloadCachedFilesSize() {
  std::weak_ptr<QKSettingViewController> weakSelf = sharedAs<QKSettingViewController>();
  QKSetting::syncCalculateCachedFilesSizeWithCompletion([weakSelf](int64_t size) {
    auto self = weakSelf.lock();
    if (!self) return;
    // The number is kept beside the formatted text, because _handleCleanCells decides by it
    // whether there is anything to clear.
    self->localCachedFilesSize_ = size;
    self->cleanCacheFilesCell()->setContent(qk_usingText(size));
  });
}

void QKSettingViewController::_reloadOfflineFilesSize() {
  std::weak_ptr<QKSettingViewController> weakSelf = sharedAs<QKSettingViewController>();
  QKSetting::syncCalculateOfflineFilesSizeWithCompletion([weakSelf](int64_t size) {
    auto self = weakSelf.lock();
    if (!self) return;
    // Same path as for the cache, with its own member and row, so clearing one does not change the
    // figure of the other.
    self->localOfflinedFilesSize_ = size;
    self->cleanOfflineFilesCell()->setContent(qk_usingText(size));
  });
}

// One path serves both cleaning rows, and the tag picks the size, the texts and the cleaning call.
// Any tag other than the cache one is handled as the offline files, so callers must pass one of
// these two.
void QKSettingViewController::_handleCleanCells(long tag, bool destructiveButton) {
  const bool cache = tag == kTagCleanCache;
  // The size from the last calculation, not a new one, so the question appears at once and names
  // the figure shown in the row.
  const int64_t size = cache ? localCachedFilesSize_ : localOfflinedFilesSize_;
  // With nothing to clear the user gets a toast, and neither the question nor the cleaning runs.
  if (size == 0) {
    QKHUDHelper::showToastWithMessage(
        QKUnity::getLocalizedString(cache ? "Local cache has been cleared."
                                          : "Local offline files has been cleared."),
        view());
    return;
  }
  const std::string button = QKUnity::getLocalizedString(cache ? "Clear" : "Empty");
  auto alert = qk_alertControllerWithTitle(
      QKUnity::getLocalizedString("Message"), qk_mainTableText("Cache%@clear", {QKUtil::resultSizeForBytes(size)}),
      QKUnity::getLocalizedString("cancel"),
      destructiveButton ? std::optional<std::string>(button) : std::nullopt,
      destructiveButton ? std::vector<std::string>{} : std::vector<std::string>{button});
  std::weak_ptr<QKSettingViewController> weakSelf = sharedAs<QKSettingViewController>();
  qk_showInViewController(
      alert, sharedAs<platform::UIViewController>(),
      [weakSelf, cache](const auto& controller, const auto&, long index) {
        auto self = weakSelf.lock();
        // With a single action beside cancel, any index other than the cancel one means that the
        // user agreed.
        if (!self || index == qk_cancelButtonIndex(controller)) return;
        QKHUDHelper::showHUDLoadingInView(self->view());
        // Runs when the cleaning ends, hides the loading view and calculates the size again. The
        // result flag is not used, since the new size shows what is left; after a full clean it is
        // 0 and the next tap gives the toast. It holds the screen weakly, so a long clean does not
        // keep a closed screen alive.
        auto done = [weakSelf, cache](bool) {
          auto self = weakSelf.lock();
          if (!self) return;
          QKHUDHelper::hideHUDLoadingInView(self->view());
          if (cache) {
            self->_reloadCachedFilesSize();
          } else {
            self->_reloadOfflineFilesSize();
          }
        };
        if (cache) {
          QKSetting::syncCleanAllCachedFilesWithComplrtion(done);
        } else {
          QKSetting::syncCleanAllOfflineFilesWithComplrtion(done);
        }
      });
}

// Private edition.

void QKSettingViewControllerVersionPrivate::initWithParams(const platform::Dictionary&) {
  // The callback is stored in the notification center, which outlives the screen, so it must not
  // own it. The base destructor removes the entry.
  std::weak_ptr<QKSettingViewControllerVersionPrivate> weakSelf =
      sharedAs<QKSettingViewControllerVersionPrivate>();
  platform::NSNotificationCenter::defaultCenter().addObserver(
      this, kInvalidSessionNotification, [weakSelf](const platform::NSNotification&) {
        auto self = weakSelf.lock();
        // Several requests can find the session invalid at about the same time. The flag lets the
        // first notice log out and makes this screen ignore those that follow.
        if (!self || self->recievedOfflineInvalidSessionNotification_) return;
        self->recievedOfflineInvalidSessionNotification_ = true;
        self->forceLogout();
      });
}

const std::shared_ptr<platform::UIView>& QKSettingViewControllerVersionPrivate::footerView() {
  if (!footerView_) {
    footerView_ = std::make_shared<platform::UIView>();
    // The frame has to be set before the view is handed to the table as its footer, since the
    // table takes the height from it.
    footerView_->setFrame({0, 0, platform::UIScreen::mainScreen().bounds().width(), 64});
    footerView_->addSubview(logoutButton());
  }
  return footerView_;
}

const std::shared_ptr<QKDetailTableViewCell>&
QKSettingViewControllerVersionPrivate::myApprovalApplicationCell() {
  if (!myApprovalApplicationCell_)
    myApprovalApplicationCell_ = _detailRow("my Approval Application", kTagMyApprovalApplication);
  return myApprovalApplicationCell_;
}

const std::shared_ptr<QKDetailTableViewCell>& QKSettingViewControllerVersionPrivate::myApprovalCell() {
  if (!myApprovalCell_) myApprovalCell_ = _detailRow("my Approval", kTagMyApproval);
  return myApprovalCell_;
}

void QKSettingViewControllerVersionPrivate::prepare() {
  // The base goes first, because it sets up the table that gets the footer here.
  QKSettingViewController::prepare();
  setTitle(QKUnity::getLocalizedString("Mine"));
  tableView()->setTableFooterView(footerView());
  // Stays until the first reloadData, which ends by hiding it.
  showLoadingView();
}

void QKSettingViewControllerVersionPrivate::placeSubViews() {
  QKSettingViewController::placeSubViews();
  const auto footer = footerView()->bounds();
  // The button takes the lower 50 of the footer's 64 points, which leaves a gap of 14 between it
  // and the last row.
  logoutButton()->setFrame({0, footer.height() - 50, footer.width(), 50});
}

QKSettingViewController::Sections QKSettingViewControllerVersionPrivate::tableViewCells() {
  std::vector<std::shared_ptr<platform::UITableViewCell>> preferences = {wifiSwitchCell(),
                                                                       gesturePasswordSwitchCell()};
  // The row for changing the pattern exists only while there is one, so the rows after it move:
  // the prefix row is at index 2 without a pattern and at 3 with one. Taps are told apart by tag
  // for that reason.
  if (userSettings().hasSetGesturePassword())
    preferences.push_back(modifyGesturePasswordCell());
  preferences.insert(preferences.end(), {customPicNameCell(), cleanCacheFilesCell(),
                                         cleanOfflineFilesCell(), currentVersionCell(),
                                         protocolPolicyCell()});
  return {{myApprovalApplicationCell(), myApprovalCell()}, preferences};
}

// Fills the header and rows from the login record and the store, then starts the requests. Their
// answers go straight into kept labels and cells, so it does not matter whether they come before
// or after the table's reload. That reload is needed for the gesture row, which may have appeared
// or gone.
void QKSettingViewControllerVersionPrivate::reloadData() {
  const auto& login = userLoginRecord();
  userNameLabel()->setText(login.createrName.value_or(""));
  // The level line is hidden for a tenant without security levels. The label is reused, so it has
  // to be shown again when the capability is on.
  const bool levels = QKTenantCapability::sharedInstance().securityLevelEnable;
  userSecurityLevelLabel()->setHidden(!levels);
  if (levels) {
    // A dash stands in when the user has no level or the level has no display name.
    const std::string level = login.securityLevel && login.securityLevel->displayName
                                  ? *login.securityLevel->displayName
                                  : "-";
    userSecurityLevelLabel()->setText(qk_fillFormat(
        "%@：%@", {QKUnity::getLocalizedString("user_security_classification"), level}));
  }
  _reloadCloudSize();
  _reloadGestureCells();
  _reloadCachedFilesSize();
  _reloadOfflineFilesSize();
  _reloadVersion();
  tableView()->reloadData();
  hideEmptyView();
}

std::string QKSettingViewControllerVersionPrivate::versionText() {
  // Release 1.2 with build 34 reads "1.2(34)". Without a build value the brackets stay empty.
  return qk_fillFormat("%@(%@)", {kReleaseVersion, qk_bundleVersion()});
}

void QKSettingViewControllerVersionPrivate::_reloadVersion() {
  currentVersionCell()->setContent(versionText());
}

void QKSettingViewControllerVersionPrivate::handleCellSelected(
    const std::shared_ptr<platform::UITableViewCell>& cell, const platform::NSIndexPath&) {
  // Only rows with an action have a case. The two switches work through their change blocks, and
  // they and the version row fall to the default and do nothing on a tap.
  if (!cell) return;
  switch (cell->tag()) {
    case kTagCustomPicName:
      _handleCustomPicNameCellTaped();
      break;
    case kTagModifyGesture:
      _handleModifyGesturePassCellTaped();
      break;
    case kTagCleanCache:
    case kTagCleanOffline:
      // The false makes the confirm button a plain one instead of a destructive one.
      _handleCleanCells(cell->tag(), false);
      break;
    case kTagMyApprovalApplication:
      // The number ends up as the flag in the address of the approval page: 1 for the user's own
      // applications, 2 for the approvals.
      _handleMyApprovalCellTaped(1);
      break;
    case kTagMyApproval:
      _handleMyApprovalCellTaped(2);
      break;
    case kTagProtocolPolicy:
      _handleProtocolPolicyTaped();
      break;
    default:
      break;
  }
}

std::string QKSettingViewControllerVersionPrivate::approvalAddress(long flag) {
  // Built from the stored server address at each tap, so a changed address takes effect without a
  // new screen. Flag 2 gives the path "/mobile/approve?flag=2"; if no URL can be formed, the
  // result is empty text.
  auto url = qk_URLWithBaseServer(QKSetting::settingServerAddress(),
                                  "/mobile/approve?flag=" + std::to_string(flag), Json::object());
  return url ? url->absoluteString() : "";
}

void QKSettingViewControllerVersionPrivate::_handleMyApprovalCellTaped(long flag) {
  auto web = QKMediator::sharedInstance().service<QKWebViewControllerProtocol>();
  if (!web) return;
  // The page is fully set up before it is pushed: the style, the user's cookies, the address and
  // the handler that deals with the approval page.
  web->setNavBarStyle(1);
  web->setShareUserCookies(true);
  web->setRequestURL(platform::NSURL::URLWithString(approvalAddress(flag)));
  web->addHandler(std::make_shared<QKApprovalWebViewHandler>(userContext()));
  // The navigator takes a general object, while the lookup gave the protocol type, so a cast
  // across the types is needed.
  QKMediator::sharedInstance().navigator().pushServiceWithAnimated(std::dynamic_pointer_cast<platform::Object>(web), true);
}

void QKSettingViewControllerVersionPrivate::_handleProtocolPolicyTaped() {
  auto policy = std::make_shared<QKProtocolPolicyController>(userContext());
  policy->pushFromViewController(sharedAs<platform::UIViewController>(), true);
}

void QKSettingViewControllerVersionPrivate::_handleAboutUsCellTaped() {}

void QKSettingViewControllerVersionPrivate::logoutButtonTaped() {
  auto sheet = qk_actionSheetControllerWithTitle(QKUnity::getLocalizedString("Comfirm Exit"), "",
                                                 QKUnity::getLocalizedString("cancel"),
                                                 QKUnity::getLocalizedString("determine"), {});
  std::weak_ptr<QKSettingViewControllerVersionPrivate> weakSelf =
      sharedAs<QKSettingViewControllerVersionPrivate>();
  // The sheet is tied to the logout button, from which it was opened.
  qk_showInViewController(sheet, sharedAs<platform::UIViewController>(), logoutButton(),
                          [weakSelf](const auto& controller, const auto&, long index) {
                            auto self = weakSelf.lock();
                            // The sheet has one button beside cancel, so any other index confirms
                            // the logout.
                            if (self && index != qk_cancelButtonIndex(controller)) self->logout();
                          });
}

// Logs out without the question that logoutButtonTaped asks. It is used when the user has no
// choice left: after an invalid session or a failed gesture check.
void QKSettingViewControllerVersionPrivate::forceLogout() {
  logout();
}
