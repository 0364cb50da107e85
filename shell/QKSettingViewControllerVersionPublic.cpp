/*
 * Runs the settings screen of the public edition, where the login state decides the rows, the
 * footer and which account details are visible. prepare sets up the footer and the hidden parts,
 * and reloadData reads the state again and refreshes labels, sizes and rows. Taps are dispatched
 * by cell tag, not by position, because the rows vary. The logout button, forceLogout and one
 * notification meet in _logoutWaitServerResponse, which prefers the login service and falls back
 * to the local logout. Callbacks hold the screen weakly, so they do nothing once it is gone.
 */
#include "shell/QKSettingViewControllerVersionPublic.h"

#include <atomic>
#include <utility>

#include "account/manager/QKAuthorizeServiceProtocol.h"
#include "account/otp/QKDongTaiKouLingViewController.h"
#include "account/session/QKLoginModel.h"
#include "account/session/QKLoginUserState.h"
#include "account/verify/QKDeviceBindAlertView.h"
#include "analytics/QKAnalysis.h"
#include "analytics/QKOstrelTools.h"
#include "app/framework/QKMediator.h"
#include "foundation/ui/QKAlertHelper.h"
#include "foundation/ui/QKApplicationHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "transport/QKSession.h"
#include "shell/QKAboutUsViewController.h"
#include "shell/QKSetting.h"
#include "shell/QKSettingTexts.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKSettingGuestCard, platform::UIView);
QK_CLASS(QKSettingViewControllerVersionPublic, QKSettingViewController,
         QKSettingViewControllerProtocolVersionPublic)
    .method("initWithParams:", &QKSettingViewControllerVersionPublic::initWithParams);

// Sets texts, colours and fonts only; the frames come from layoutSubviews, once the card has a
// size. The button's corner radius of 20 is half its height of 40, which gives it round ends, so
// the two should change together.
QKSettingGuestCard::QKSettingGuestCard(std::shared_ptr<const QKUserContext> context)
    : QKUserContextClient(std::move(context)) {
  setBackgroundColor(qk_colorWithRGB(0xEEF4FE));
  layer().setCornerRadius(8);
  messageLabel_->setText(QKUnity::getLocalizedString("Please login to enjoy more"));
  messageLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  messageLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  messageLabel_->setFont(platform::UIFont::systemFontOfSize(16));
  loginButton_->setTitle(QKUnity::getLocalizedString("Login now"), platform::UIControlStateNormal);
  loginButton_->setTitleColor(platform::UIColor::whiteColor(), platform::UIControlStateNormal);
  loginButton_->setBackgroundColor(qk_colorWithRGB(0x217EF4));
  loginButton_->layer().setCornerRadius(20);
  addSubview(messageLabel_);
  addSubview(loginButton_);
}

// Places the label and button around the vertical middle. In a card of 345 by 240 the label covers
// y 70 to 94 and the button y 124 to 164 with x at 92.5, which leaves a gap of 30 between them.
void QKSettingGuestCard::layoutSubviews() {
  const auto b = bounds();
  messageLabel_->setFrame({16, b.height() / 2 - 50, b.width() - 32, 24});
  loginButton_->setFrame({(b.width() - 160) / 2, b.height() / 2 + 4, 160, 40});
}

std::shared_ptr<QKSettingViewControllerVersionPublic::DebugInfoPresenter>
QKSettingViewControllerVersionPublic::setDebugInfoScreenPresenter(std::shared_ptr<DebugInfoPresenter> presenter) {
  // The old presenter is handed back rather than dropped, so a caller can restore it later;
  // passing nullptr removes the current one.
  return std::exchange(debugInfoPresenter_, std::move(presenter));
}

int64_t QKSettingViewControllerVersionPublic::loginState() const {
  return userSession().loginState();
}

// Registers the three session notifications; the params are not used. Each block captures a weak
// pointer, so the registration does not keep the screen alive and a late post finds nothing to act
// on.
void QKSettingViewControllerVersionPublic::initWithParams(const platform::Dictionary&) {
  auto& center = platform::NSNotificationCenter::defaultCenter();
  std::weak_ptr<QKSettingViewControllerVersionPublic> weakSelf =
      sharedAs<QKSettingViewControllerVersionPublic>();
  // Goes through the login service without waiting for the server. didReLogin posts this same
  // notification, so the guest card's button ends up here as well.
  center.addObserver(this, kLoginOutNotification, [weakSelf](const platform::NSNotification&) {
    if (auto self = weakSelf.lock()) self->_logoutWaitServerResponse(false);
  });
  // Skips the login service and runs the local logout directly.
  center.addObserver(this, kForceLoginOutNotification, [weakSelf](const platform::NSNotification&) {
    if (auto self = weakSelf.lock()) self->logout();
  });
  center.addObserver(this, kOfflineInvalidSessionNotification,
                     [weakSelf](const platform::NSNotification&) {
                       if (auto self = weakSelf.lock()) self->showGuestView();
                     });
}

// Makes the card on first use. The screen owns the card, the card its button and the button this
// action, so a strong capture would form a cycle and none of them would be freed.
const std::shared_ptr<QKSettingGuestCard>& QKSettingViewControllerVersionPublic::guestCardView() {
  if (!guestCardView_) {
    guestCardView_ = std::make_shared<QKSettingGuestCard>(userContext());
    std::weak_ptr<QKSettingViewControllerVersionPublic> weakSelf =
        sharedAs<QKSettingViewControllerVersionPublic>();
    guestCardView_->loginButton()->addAction(
        [weakSelf](platform::UIControl&, const platform::UIEvent*) {
          if (auto self = weakSelf.lock()) self->didReLogin();
        },
        platform::UIControlEventTouchUpInside);
  }
  return guestCardView_;
}

// The login state is read only when the footer is first made; later calls return the same view
// with the same content. A logged-in or offline user gets the logout button in a height of 64, any
// other state the guest card in a height of 270.
const std::shared_ptr<platform::UIView>& QKSettingViewControllerVersionPublic::footerView() {
  if (!footerView_) {
    footerView_ = std::make_shared<platform::UIView>();
    const platform::CGFloat width = platform::UIScreen::mainScreen().bounds().width();
    const int64_t state = loginState();
    if (state != QKLoginUserState::kLoginStateUser && state != QKLoginUserState::kLoginStateOffline) {
      footerView_->setFrame({0, 0, width, 270});
      footerView_->addSubview(guestCardView());
    } else {
      footerView_->setFrame({0, 0, width, 64});
      footerView_->addSubview(logoutButton());
    }
  }
  return footerView_;
}

const std::shared_ptr<QKDetailTableViewCell>& QKSettingViewControllerVersionPublic::dynamicPasswordCell() {
  // The cell is made once and kept, and its tag is what handleCellSelected switches on to open the
  // code screen.
  if (!dynamicPasswordCell_) dynamicPasswordCell_ = _detailRow("Dynamic Code", kTagDynamicPassword);
  return dynamicPasswordCell_;
}

const std::shared_ptr<QKDetailTableViewCell>& QKSettingViewControllerVersionPublic::deviceInfoCell() {
  if (!deviceInfoCell_) deviceInfoCell_ = _detailRow("device info", kTagDeviceInfo);
  return deviceInfoCell_;
}

// Gives no value when the second verification is off, so comparing the result with a kind is then
// simply false. The mask clears the bit worth 8: a type of 10 becomes 2, which shows the dynamic
// code row, and 12 becomes 4, which starts the notification check.
std::optional<long> QKSettingViewControllerVersionPublic::secondAuthKind() const {
  const auto& login = userLoginRecord();
  if (!qk_boolValue(login.second_auth.value_or(""))) return std::nullopt;
  return static_cast<long>(qk_integerValue(login.second_auth_type.value_or(""))) & ~8L;
}

bool QKSettingViewControllerVersionPublic::nameLabelAtPictureTop() const {
  const int64_t state = loginState();
  return state == QKLoginUserState::kLoginStateUser || state == QKLoginUserState::kLoginStateOffline;
}

void QKSettingViewControllerVersionPublic::prepare() {
  QKSettingViewController::prepare();
  // All three conditions must hold for the table to go without a footer: enterprise
  // authentication, the redirect kind of SSO and an adfs login. Such a user sees neither logout
  // button nor guest card.
  const bool ssoWithoutLogout = userSettings().settingEnterpriseAuthenticated() &&
                                userSettings().settingSSOLoginType().value_or("") == "sso_redirect" &&
                                userLoginRecord().adfs;
  tableView()->setTableFooterView(ssoWithoutLogout ? nullptr : footerView());
  // The quota label and bar are for a logged-in user only; an offline user keeps the logout button
  // but not these. reloadData applies the same rule again, as the state may have changed.
  const bool user = loginState() == QKLoginUserState::kLoginStateUser;
  cloudSizeLabel()->setHidden(!user);
  cloudSpaceUsageProgressView()->setHidden(!user);
  // The sizes start from zero and are worked out again by reloadData.
  localCachedFilesSize_ = 0;
  localOfflinedFilesSize_ = 0;
  showLoadingView();
  _checkRemotePushSetting();
}

void QKSettingViewControllerVersionPublic::placeSubViews() {
  QKSettingViewController::placeSubViews();
  const auto footer = footerView()->bounds();
  // Looks at what the footer really holds instead of the login state, because the footer keeps the
  // content it was made with. At a width of 375 the card becomes 345 by 240 inside the 270 footer,
  // while the logout button starts at y 14 and fills the lower 50 of the 64.
  if (guestCardView_ && guestCardView_->superview()) {
    guestCardView_->setFrame({15, 15, footer.width() - 30, footer.height() - 30});
  } else {
    logoutButton()->setFrame({0, footer.height() - 50, footer.width(), 50});
  }
}

// Builds the sections anew from the current state on each call, while the cells themselves are
// kept and reused. Without a logged-in or offline user there are two short sections, with no
// gesture, prefix or cache rows.
QKSettingViewController::Sections QKSettingViewControllerVersionPublic::tableViewCells() {
  const int64_t state = loginState();
  if (state != QKLoginUserState::kLoginStateUser && state != QKLoginUserState::kLoginStateOffline) {
    return {{wifiSwitchCell(), cleanOfflineFilesCell()}, {currentVersionCell(), aboutUsCell()}};
  }
  std::vector<std::shared_ptr<platform::UITableViewCell>> security;
  // An absent kind compares unequal to 2, so no separate check for a value is needed.
  if (secondAuthKind() == 2L) security.push_back(dynamicPasswordCell());
  security.push_back(gesturePasswordSwitchCell());
  // The row for changing the pattern exists only while a pattern is set, so the gesture switch
  // changes the number of rows in this section.
  if (userSettings().hasSetGesturePassword()) security.push_back(modifyGesturePasswordCell());
  return {{wifiSwitchCell(), customPicNameCell()},
          security,
          {cleanCacheFilesCell(), cleanOfflineFilesCell()},
          {currentVersionCell(), aboutUsCell()}};
}

std::string QKSettingViewControllerVersionPublic::versionText() {
  // The bundle version replaces the placeholder, so a version of 100 gives 2021(100).
  return qk_fillFormat("2021(%@)", {qk_bundleVersion()});
}

void QKSettingViewControllerVersionPublic::reloadData() {
  const int64_t state = loginState();
  const bool user = state == QKLoginUserState::kLoginStateUser;
  cloudSizeLabel()->setHidden(!user);
  cloudSpaceUsageProgressView()->setHidden(!user);
  // A refused session shows its own view and stops here, so the name, sizes and rows stay as they
  // were and nothing is requested for it.
  if (state == QKLoginUserState::kLoginStateRefused) {
    showInvalidSessionView();
    return;
  }
  const auto& login = userLoginRecord();
  // A guest is shown by userName, any other remaining state by createrName; a missing name gives
  // an empty label.
  userNameLabel()->setText(
      (state == QKLoginUserState::kLoginStateGuest ? login.userName : login.createrName).value_or(""));
  placeSubViews();
  // Only a logged-in user causes a quota request; the local file sizes below are refreshed for
  // guests and offline users too.
  if (user) _reloadCloudSize();
  _reloadGestureCells();
  _reloadCachedFilesSize();
  _reloadOfflineFilesSize();
  currentVersionCell()->setContent(versionText());
  // Runs after the gesture cells and the version text are updated, so that the table asks for its
  // rows with the new state.
  tableView()->reloadData();
  hideEmptyView();
}

void QKSettingViewControllerVersionPublic::handleCellSelected(
    const std::shared_ptr<platform::UITableViewCell>& cell, const platform::NSIndexPath&) {
  if (!cell) return;
  // Tags keep this independent of row order, which differs by login state, second verification and
  // gesture. Rows whose tag has no case, such as the version, do nothing when tapped.
  switch (cell->tag()) {
    case kTagCustomPicName:
      _handleCustomPicNameCellTaped();
      break;
    case kTagModifyGesture:
      _handleModifyGesturePassCellTaped();
      break;
    case kTagDynamicPassword: {
      auto code = QKDongTaiKouLingViewController::create();
      // The code screen is presented modally, so it is wrapped in a navigation controller of its
      // own.
      presentViewController(std::make_shared<platform::UINavigationController>(code), true, nullptr);
      break;
    }
    case kTagCleanCache:
    case kTagCleanOffline:
      // Both clear rows share one handler, and the tag tells it which kind of files to clear.
      _handleCleanCells(cell->tag(), true);
      break;
    case kTagAboutUs:
      std::make_shared<QKAboutUsViewController>()->pushFromViewController(
          sharedAs<platform::UIViewController>());
      break;
    case kTagDeviceInfo:
      std::make_shared<QKDeviceBindAlertView>()->show();
      break;
    default:
      break;
  }
}

void QKSettingViewControllerVersionPublic::userPictureTaped() {
  // Held while it presents: presenting may set another.
  if (const auto presenter = debugInfoPresenter_)
    presenter->presentDebugInfoScreen(sharedAs<platform::UIViewController>());
}

// Only kind 4 needs this check; any other kind, or none, returns before the permission is asked
// for.
void QKSettingViewControllerVersionPublic::_checkRemotePushSetting() {
  if (secondAuthKind() != 4L) return;
  std::weak_ptr<QKSettingViewControllerVersionPublic> weakSelf =
      sharedAs<QKSettingViewControllerVersionPublic>();
  checkNotificationSettingsWithCompletion([weakSelf](bool granted, long) {
    // The answer is moved to the main queue because the alert is UI work. The weak pointer is
    // locked only there, so a screen closed in the meantime shows no alert, nor does a granted
    // permission.
    platform::DispatchQueue::main().async([weakSelf, granted] {
      auto self = weakSelf.lock();
      if (!self || granted) return;
      auto alert = qk_alertControllerWithTitle(
          "", QKUnity::getLocalizedString("Go to Settings open Notification tip"),
          QKUnity::getLocalizedString("Not Remind"), QKUnity::getLocalizedString("determine"), {});
      qk_showInViewController(alert, self, [](const auto& controller, const auto&, long index) {
        // Any button but the cancel one opens the system settings.
        if (index != qk_cancelButtonIndex(controller)) openSettingsWithCompletion(nullptr);
      });
    });
  });
}

void QKSettingViewControllerVersionPublic::logoutButtonTaped() {
  QKAnalysis::recordDefaultEventWithStatType("halvex_act_hit", "logout", std::nullopt);
  _logoutWaitServerResponse(true);
}

// wait is true only for a tap on the logout button, so the click is counted for the user's own
// choice and not for logouts started by a notification or forceLogout. It is also passed on to
// tell the service whether to wait for the server.
void QKSettingViewControllerVersionPublic::_logoutWaitServerResponse(bool wait) {
  if (wait) QKOstrelTools::logout_click(QKOstrelTools::kLogoutButton);
  // The login service drops the push registration before the local logout.
  auto authorize = std::dynamic_pointer_cast<QKAuthorizeServiceProtocolVersionPublic>(
      QKMediator::sharedInstance().service<QKAuthorizeServiceProtocol>());
  // The cast also yields null when the registered service is not of the public edition; the user
  // is then still logged out locally.
  if (!authorize) return logout();
  authorize->logoutWaitServerResponse(wait);
}

void QKSettingViewControllerVersionPublic::forceLogout() {
  _logoutWaitServerResponse(false);
}

// Posts instead of calling the logout directly, so other observers of the notification hear it
// too. This screen reacts through the observer set in initWithParams, which must therefore have
// run.
void QKSettingViewControllerVersionPublic::didReLogin() {
  platform::NSNotificationCenter::defaultCenter().postNotificationName(kLoginOutNotification);
}
