/*
 * Runs the public login screen: a table with name and password, links to other ways in, and the
 * handling of what the server answers to a login. The screen has two modes, type 1 for an ordinary
 * account and type 2 for a directory account, and setType refits the fields, texts and header for
 * either. A login goes from _login to _handleLoginCompletion, which leads home, to a code screen,
 * to a password reset or to an error in the form. Code screens report back through the delegate
 * calls, and a verified number or address starts _login again with the same fields. Callbacks hold
 * the screen weakly, so an answer that comes after it is gone changes nothing here.
 */
#include "account/verify/QKUserLoginViewControllerVersionPublic.h"
#include "analytics/QKAnalysis.h"

#include <chrono>
#include <filesystem>

#include "account/login/QKUserLoginWebViewHandler.h"
#include "account/manager/QKLoginUserManager.h"
#include "account/manager/QKUserContextLoginManager.h"
#include "account/session/QKLastLoginUser.h"
#include "account/session/QKUserHistory.h"
#include "account/session/QKUserInfo.h"
#include "account/verify/QKDeviceBindAlertView.h"
#include "account/verify/QKInternationalViewController.h"
#include "account/verify/QKLoginServices.h"
#include "account/verify/QKQuickLoginViewController.h"
#include "app/config/QKAppStyle.h"
#include "app/config/QKCustom.h"
#include "app/config/QKLocalizedImage.h"
#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMediator.h"
#include "foundation/ui/QKAlertHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringDigest.h"
#include "foundation/values/QKStringHelper.h"
#include "messages/web/QKWebViewControllerProtocol.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKSessionResponses.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

QK_PROTOCOL(QKUserLoginViewControllerProtocolVersionPublic, QKUserLoginViewControllerProtocol);
QK_CLASS(QKUserLoginViewControllerVersionPublic, QKUserLoginViewController,
         QKUserLoginViewControllerProtocolVersionPublic)
    .method("initWithParams:", &QKUserLoginViewControllerVersionPublic::initWithParams)
    .method("setShowLastLoginUser:", &QKUserLoginViewControllerVersionPublic::setShowLastLoginUser);

namespace {

// The header is created with this height; the width is read from the screen at that moment.
constexpr double kHeaderHeight = 236;
// The sum of what placeSubViews stacks in the footer: 13 above the button, 44 of button, 15 of gap
// and 20 of links make 92. A change there needs a change here.
constexpr double kFooterHeight = 92;
constexpr const char* kSSOHalvex = "sso_halvex";
// These two must stay equal to the codes QKSMSValidateViewController branches on, since they are
// handed to it as its operation.
constexpr long kCodeOperationVerify = 4;
constexpr long kCodeOperationSecondAuth = 5;

double loginScreenWidth() { return platform::UIScreen::mainScreen().bounds().size.width; }

// With this setting the switch button opens a web sign-in page and no longer flips the form.
bool ssoHalvex(QKSettingsStore& settings) {
  return settings.settingSSOLoginType() == kSSOHalvex;
}

// Points into the response, so the result is valid just as long as the response is held. Null
// covers a missing response, a missing error and an error without code. A result that is not null
// therefore also proves that errorInfo is set, which callers rely on when they read its message.
const std::string* errorCodeOf(const std::shared_ptr<HttpResponse>& response) {
  return response && response->errorInfo && response->errorInfo->code ? &*response->errorInfo->code : nullptr;
}

// The web container from the mediator with the login page handler, which
// signs in through the screen's sign-in and reads the screen's context.
std::shared_ptr<QKWebViewControllerProtocol> loginWebPage(const std::string& address,
                                                          const QKLoginSignIn& signIn,
                                                          const std::shared_ptr<const QKUserContext>& context) {
  auto web = std::dynamic_pointer_cast<QKWebViewControllerProtocol>(
      QKMediator::sharedInstance().serviceWithProtocolString(QKWebViewControllerProtocol::kProtocolName));
  // No page results when the mediator has no such service or the service is of another type;
  // callers check for null.
  if (!web) return nullptr;
  web->setRequestURL(platform::NSURL::URLWithString(address));
  web->setNavBarStyle(0);
  auto handler = std::make_shared<QKUserLoginWebViewHandler>(context, signIn);
  // The handler gets the screen's own sign-in and context, so a login made in the page goes
  // through the same sign-in object as one from the form.
  web->addHandler(handler);
  return web;
}

}  // namespace

// --- Views ---

std::shared_ptr<platform::UIButton> QKUserLoginViewControllerVersionPublic::linkButton(
    const char* titleKey, void (QKUserLoginViewControllerVersionPublic::*action)()) {
  // A null key gives an untitled button; the switch button uses this because setType sets its
  // title for the current mode.
  auto button = QKAppStyle::hyperLinkStyleButtonWithTitle(titleKey ? QKUnity::getLocalizedString(titleKey) : "");
  // The button belongs to the screen and keeps its action, so a strong reference here would form a
  // cycle and the screen would not be freed.
  std::weak_ptr<QKUserLoginViewControllerVersionPublic> weak = sharedAs<QKUserLoginViewControllerVersionPublic>();
  button->addAction(
      [weak, action](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) ((*self).*action)();
      },
      platform::UIControlEventTouchUpInside);
  return button;
}

const std::shared_ptr<platform::UIButton>& QKUserLoginViewControllerVersionPublic::quickLoginButton() {
  if (!quickLoginButton_) {
    quickLoginButton_ = linkButton("Fast Login", &QKUserLoginViewControllerVersionPublic::quickLoginButtonTaped);
  }
  return quickLoginButton_;
}

const std::shared_ptr<platform::UIButton>& QKUserLoginViewControllerVersionPublic::loginStateSwitchButton() {
  if (!loginStateSwitchButton_) {
    loginStateSwitchButton_ = linkButton(nullptr, &QKUserLoginViewControllerVersionPublic::switchButtonTaped);
    loginStateSwitchButton_->setTitleColor(qk_colorWithRGB(0x282E3D), platform::UIControlStateNormal);
  }
  return loginStateSwitchButton_;
}

const std::shared_ptr<platform::UIButton>& QKUserLoginViewControllerVersionPublic::guestLoginButton() {
  if (!guestLoginButton_) {
    guestLoginButton_ = linkButton("Guest", &QKUserLoginViewControllerVersionPublic::guestLoginButtonTaped);
  }
  return guestLoginButton_;
}

const std::shared_ptr<platform::UIButton>& QKUserLoginViewControllerVersionPublic::moreLoginButton() {
  if (!moreLoginButton_) {
    moreLoginButton_ = linkButton("More", &QKUserLoginViewControllerVersionPublic::moreLoginButtonTaped);
  }
  return moreLoginButton_;
}

const std::shared_ptr<platform::UIView>& QKUserLoginViewControllerVersionPublic::animationView() {
  if (!animationView_) {
    animationView_ = std::make_shared<platform::UIView>();
    animationView_->setBackgroundColor(platform::UIColor::whiteColor());
  }
  return animationView_;
}

const std::shared_ptr<platform::UIView>& QKUserLoginViewControllerVersionPublic::dividerView() {
  if (!dividerView_) {
    dividerView_ = std::make_shared<platform::UIView>();
    dividerView_->setBackgroundColor(qk_colorWithRGB(0xC6CDD7));
  }
  return dividerView_;
}

// setType and scrollViewDidScroll use header_ directly, so the view is kept in the field and the
// same one is returned on later calls.
std::shared_ptr<platform::UIView> QKUserLoginViewControllerVersionPublic::headerView() {
  if (!header_) header_ = QKLoginHeaderView::headerWithFrame({0, 0, loginScreenWidth(), kHeaderHeight});
  return header_;
}

std::shared_ptr<platform::UIView> QKUserLoginViewControllerVersionPublic::footerView() {
  // The three buttons are added without frames; placeSubViews gives them their places once the
  // footer exists.
  if (!footer_) {
    footer_ = std::make_shared<platform::UIView>(platform::CGRect{0, 0, loginScreenWidth(), kFooterHeight});
    footer_->addSubview(loginButton());
    footer_->addSubview(quickLoginButton());
    footer_->addSubview(loginStateSwitchButton());
  }
  return footer_;
}

std::shared_ptr<platform::UITableViewCell> QKUserLoginViewControllerVersionPublic::cellForRowAtIndexPath(
    const platform::NSIndexPath& path) {
  // Row 0 is the name and row 1 the password. Another row has no cell.
  if (path.row == 0) return nameInputCell();
  if (path.row == 1) return passInputCell();
  return nullptr;
}

// --- Preparation ---

// The table goes into the view that flips, not the screen's view.
void QKUserLoginViewControllerVersionPublic::prepare() {
  // placeSubViews uses both holders without a check, so prepare() has to run before the first
  // layout.
  placeholderViewOne_ = std::make_shared<platform::UIView>();
  placeholderViewTwo_ = std::make_shared<platform::UIView>();
  view()->addSubview(animationView());
  view()->addSubview(dividerView());
  view()->addSubview(placeholderViewOne_);
  view()->addSubview(placeholderViewTwo_);
  // Each link sits in a holder that fills one side of the divider, so it can be centred in its
  // half without knowing about the other.
  placeholderViewOne_->addSubview(guestLoginButton());
  placeholderViewTwo_->addSubview(moreLoginButton());
  animationView()->addSubview(tableView());
  _getCustomLoginImage();
  // The delegate pointer shares ownership with the screen but points at its navigation-delegate
  // part. Without a navigation controller at this point, viewDidAppear sets it later.
  if (auto navigation = navigationController()) {
    navigation->setDelegate(std::shared_ptr<platform::UINavigationControllerDelegate>(
        sharedAs<QKUserLoginViewControllerVersionPublic>(),
        static_cast<platform::UINavigationControllerDelegate*>(this)));
  }
  handleInputTextChanged();
  std::weak_ptr<QKUserLoginViewControllerVersionPublic> weak = sharedAs<QKUserLoginViewControllerVersionPublic>();
  // The store outlives the screen's pickers.
  QKSettingsStore* settings = &userSettings();
  // Chooses the starting mode, and the order of the checks decides. Without the enterprise feature
  // in the configuration it is 1; with the feature and its setting on it is 2. Otherwise the last
  // user's role counts if that user may be shown: with the setting off and a last role of "ent"
  // the form still opens in mode 2, while no last user gives 1.
  setQk_loginTypePicker([weak, settings](const std::shared_ptr<QKCustomConfig>& config) -> long {
    auto self = weak.lock();
    if (!config || !config->isEnterpriseAuthenticatedEnable()) return 1;
    if (settings->settingEnterpriseAuthenticated()) return 2;
    if (!self || !self->showLastLoginUser()) return 1;
    auto last = qk_userLoginManager(*self).lastLoginUser();
    if (!last) return 1;
    return last->userRole && *last->userRole == "ent" ? 2 : 1;
  });
  // Quick login is visible when the configuration allows it and enterprise authentication is off.
  // The switch button's rule below needs that setting on, so the two rules do not show both links
  // at once.
  qk_setHiddenPicker(*quickLoginButton(), [settings](const std::shared_ptr<QKCustomConfig>& config) {
    return !(config && config->isQuickLoginEnable() && !settings->settingEnterpriseAuthenticated());
  });
  // A missing configuration hides this link, as it does quick login.
  qk_setHiddenPicker(*loginStateSwitchButton(), [settings](const std::shared_ptr<QKCustomConfig>& config) {
    return !(config && config->isEnterpriseAuthenticatedEnable() && settings->settingEnterpriseAuthenticated());
  });
}

// Puts a customer's images into the header. Nothing changes unless the settings name a custom user
// and the image file exists.
void QKUserLoginViewControllerVersionPublic::_getCustomLoginImage() {
  if (!userSettings().isCustomUser()) return;
  const std::string path = QKUtil::getCustomLoginPath();
  std::error_code error;
  // The overload with an error code reports a file system failure as "not there" and does not
  // throw, so an unreadable path keeps the standard header.
  if (!std::filesystem::exists(path, error)) return;
  // A file that cannot be decoded leaves the logo as it was; the title image is replaced in either
  // case.
  if (auto image = platform::UIImage::imageWithContentsOfFile(path)) header_->setLogoImage(image);
  header_->setTitleImage(qk_imageWithLocalizedName("qk_launch_screen_title"));
}

// Switches the form to a mode and rebuilds everything that depends on it. It clears both fields,
// so a caller that wants to fill in a name must do so afterwards, as the password-expired
// notification does.
void QKUserLoginViewControllerVersionPublic::setType(long type) {
  QKUserLoginViewController::setType(type);
  showError(std::nullopt);
  nameInputCell()->setText(std::nullopt);
  passInputCell()->setText(std::nullopt);
  const bool sso = ssoHalvex(userSettings());
  // With the web sign-in setting on, the form keeps its ordinary texts even in type 2, since
  // directory logins are then not typed here.
  const bool directory = !sso && type != 1;
  nameInputCell()->setPlaceHolder(
      QKUnity::getLocalizedString(directory ? "Please input your AD account" : "enter e-mail/phone number"));
  // The last user is recorded by login type, 0 for an account and 2 for a directory. The name is
  // filled in when that number fits the mode: a last login of type 2 fills the directory form and
  // leaves the account form empty.
  const int64_t rowLoginType = directory ? 2 : 0;
  if (showLastLoginUser()) {
    auto last = qk_userLoginManager(*this).lastLoginUser();
    if (last && last->loginType == rowLoginType) nameInputCell()->setText(last->userName);
  }
  // Names what a tap on the switch button leads to, not the current mode: the web sign-in by its
  // configured name, or else the other form.
  std::string title;
  if (sso) {
    title = userSettings().settingEntSSOName().value_or("");
  } else if (directory) {
    title = QKUnity::getLocalizedString("halvex login");
    loginStateSwitchButton()->setImage(nullptr, platform::UIControlStateNormal);
  } else {
    // The leading space keeps the text off an image beside it, whereas the directory branch
    // removes the image and needs no space.
    title = QKUnity::stringWithObjectFormat(" %@", QKUnity::getLocalizedString("enterprise login"));
  }
  loginStateSwitchButton()->setTitle(title, platform::UIControlStateNormal);
  // Called for its side effect: it creates header_ if nobody has asked for it yet, and the next
  // lines use that field directly.
  headerView();
  header_->setNormalType(!directory);
  keyboardHandler()->setTableViewMinOffsetY(header_->offsetHeight());
  tableView()->setTableHeaderView(header_);
}

// Lays out by hand from the screen's bounds and the sizes the links ask for. The footer may not
// exist yet, and its part is then skipped.
void QKUserLoginViewControllerVersionPublic::placeSubViews() {
  const auto bounds = view()->bounds();
  animationView()->setFrame(bounds);
  tableView()->setFrame(animationView()->bounds());
  if (footer_) {
    const double width = footer_->bounds().size.width;
    // The width is kept at zero or more, because a footer narrower than the two margins of 20
    // would give a negative one.
    loginButton()->setFrame({20, 13, std::max(0.0, width - 40), 44});
    const double linkTop = 13 + 44 + 15;
    const double quickWidth = std::ceil(quickLoginButton()->sizeThatFits({width, 20}).width);
    // Quick login is aligned to the right margin and the switch to the left. In a footer 320 wide,
    // a quick link of 70 starts at 320 - 20 - 70 = 230.
    quickLoginButton()->setFrame({width - 20 - quickWidth, linkTop, quickWidth, 20});
    const double switchWidth = std::ceil(loginStateSwitchButton()->sizeThatFits({width, 20}).width);
    loginStateSwitchButton()->setFrame({20, linkTop, switchWidth, 20});
  }
  // The bottom row ends 20 above the lower edge and is 20 high. On a view 568 high, bottom is 548
  // and the row runs from 528 to 548.
  const double bottom = animationView()->frame().maxY() - 20;
  const double middle = bounds.size.width / 2;
  // The line is 1 wide and centred: at a width of 320 it covers 159.5 to 160.5, which leaves each
  // holder 159.5.
  dividerView()->setFrame({middle - 0.5, bottom - 20, 1, 20});
  placeholderViewOne_->setFrame({0, bottom - 20, dividerView()->frame().minX(), 20});
  placeholderViewTwo_->setFrame({dividerView()->frame().maxX(), bottom - 20,
                                 bounds.size.width - dividerView()->frame().maxX(), 20});
  for (const auto& [holder, button] : {std::pair{placeholderViewOne_, guestLoginButton()},
                                       std::pair{placeholderViewTwo_, moreLoginButton()}}) {
    const auto size = button->sizeThatFits({holder->bounds().size.width, 20});
    // A title wider than its half is cut to the holder's width, so the offset below does not
    // become negative.
    const double w = std::min(holder->bounds().size.width, std::ceil(size.width));
    button->setFrame({(holder->bounds().size.width - w) / 2, 0, w, 20});
  }
}

void QKUserLoginViewControllerVersionPublic::viewDidAppear(bool animated) {
  QKUserLoginViewController::viewDidAppear(animated);
  if (auto navigation = navigationController()) {
    // Set again on each appearance, as prepare() may have run before there was a navigation
    // controller. The bar is hidden here too, because the login shows none.
    navigation->setDelegate(std::shared_ptr<platform::UINavigationControllerDelegate>(
        sharedAs<QKUserLoginViewControllerVersionPublic>(),
        static_cast<platform::UINavigationControllerDelegate*>(this)));
    navigation->setNavigationBarHidden(true, true);
  }
  // Comes last, once the login is on screen, so that a launch action waiting in the service is
  // handled on top of it.
  if (auto service = QKLoginServices::publicLoginService()) service->notifyToHandleLaunchAction();
}

void QKUserLoginViewControllerVersionPublic::navigationControllerDidShowViewController(
    platform::UINavigationController& navigation, platform::UIViewController& shown, bool) {
  // Hides the bar when this login is shown and brings it back for the screens pushed from it,
  // which need it for the way back.
  navigation.setNavigationBarHidden(dynamic_cast<QKUserLoginViewControllerVersionPublic*>(&shown) != nullptr, true);
}

void QKUserLoginViewControllerVersionPublic::scrollViewDidScroll(platform::UIScrollView& scrollView) {
  const double y = scrollView.contentOffset().y;
  // Negative offsets, from pulling the table down past its top, are ignored and the header keeps
  // its last offset.
  if (header_ && y >= 0) header_->setOffsetY(y);
}

// An error keeps the login button off. Once it is gone, the button is not simply switched on: the
// fields are evaluated again, since they may still not allow a login.
void QKUserLoginViewControllerVersionPublic::errorStateChanged(bool hasError) {
  if (hasError) {
    loginButton()->setEnabled(false);
  } else {
    handleInputTextChanged();
  }
}

void QKUserLoginViewControllerVersionPublic::handleSelectedUserName(const std::optional<std::string>& name) {
  // An empty choice leaves the fields alone. A chosen name clears the password, which belonged to
  // the name before it.
  if (!name || name->empty()) return;
  nameInputCell()->setText(name);
  passInputCell()->setText(std::nullopt);
}

std::string QKUserLoginViewControllerVersionPublic::typedName() { return nameInputCell()->text().value_or(""); }

// --- Buttons ---

void QKUserLoginViewControllerVersionPublic::switchButtonTaped() {
  // The setting is read at each tap, so the button follows it even if it changed after the title
  // was set.
  if (ssoHalvex(userSettings())) {
    auto web = loginWebPage(userSettings().settingEntSSOUrl().value_or(""), signIn(), userContext());
    if (!web) return;
    web->setNavBarTitle(std::string());
    QKMediator::sharedInstance().navigator().presentServiceWithAnimated(std::dynamic_pointer_cast<platform::Object>(web),
                                                                       true);
    return;
  }
  // The view is held strongly so that it can be made visible again even if the screen goes away
  // during the animation.
  auto flipping = animationView();
  std::weak_ptr<QKUserLoginViewControllerVersionPublic> weak = sharedAs<QKUserLoginViewControllerVersionPublic>();
  // Worked out at the tap and carried into the completion: type 1 asks for 2, and 2 or another
  // value asks for 1.
  const long next = type() == 1 ? 2 : 1;
  platform::UIView::transitionWithView(
      flipping, 0.618, 0, [flipping] { flipping->setHidden(true); },
      [weak, flipping, next](bool) {
        // The mode changes after the form has been hidden and is visible again. Changing it
        // earlier would show the fields being emptied during the animation.
        flipping->setHidden(false);
        if (auto self = weak.lock()) self->setType(next);
      });
}

void QKUserLoginViewControllerVersionPublic::quickLoginButtonTaped() {
  // Editing ends first so that the keyboard does not stay up over the pushed screen; this happens
  // even when there is no navigation controller to push on.
  endEditingInKeyWindow();
  if (auto navigation = navigationController()) {
    auto quickLogin = std::make_shared<QKQuickLoginViewController>(userContext());
    navigation->pushViewController(quickLogin, true);
  }
}

void QKUserLoginViewControllerVersionPublic::internationalLoginButtonTaped() {
  endEditingInKeyWindow();
  if (auto navigation = navigationController()) {
    auto international = std::make_shared<QKInternationalViewController>(userContext());
    navigation->pushViewController(international, true);
  }
}

void QKUserLoginViewControllerVersionPublic::enterpriseSettingButtonTaped() {
  auto& mediator = QKMediator::sharedInstance();
  mediator.navigator().pushServiceWithAnimated(
      mediator.serviceWithProtocolString("QKEnterpriseSettingControllerProtocol"), true);
}

void QKUserLoginViewControllerVersionPublic::moreLoginButtonTaped() {
  std::vector<std::string> titles = {QKUnity::getLocalizedString("International Tel NO Login")};
  auto config = QKCustomManager::manager().customConfig();
  // "Set up" is added last, which keeps the position of the first entry the same with and without
  // it.
  if (config && config->isEnterpriseAuthenticatedEnable()) titles.push_back(QKUnity::getLocalizedString("Set up"));
  auto sheet = qk_actionSheetControllerWithTitle("", "", QKUnity::getLocalizedString("Cancel"), std::nullopt, titles);
  std::weak_ptr<QKUserLoginViewControllerVersionPublic> weak = sharedAs<QKUserLoginViewControllerVersionPublic>();
  qk_showInViewController(sheet, sharedAs<platform::UIViewController>(), moreLoginButton(),
                          [weak](const std::shared_ptr<platform::UIAlertController>& controller,
                                 const std::shared_ptr<platform::UIAlertAction>&, long index) {
                            auto self = weak.lock();
                            if (!self) return;
                            // The sheet's own numbering says where the listed titles begin, so the
                            // choice is compared relative to that. If the first title has index 1,
                            // then 1 opens the international login and 2 the enterprise settings;
                            // other indexes, such as that of the cancel button, do nothing.
                            const long first = qk_firstOtherButtonIndex(controller);
                            if (index == first) self->internationalLoginButtonTaped();
                            if (index == first + 1) self->enterpriseSettingButtonTaped();
                          });
}

// A tap signs in as guest twice, one after the other: whatever the first
// answered, the second decides between home and the error's toast.
void QKUserLoginViewControllerVersionPublic::guestLoginButtonTaped() {
  nameInputCell()->dismissMenu();
  // Checked before the spinner goes up, since a return after it would leave it standing.
  if (!userFacade()->isConnectionAvailable()) return;
  QKHUDHelper::showHUDLoadingWithMessage(QKUnity::getLocalizedString("logging in"), view());
  std::weak_ptr<QKUserLoginViewControllerVersionPublic> weak = sharedAs<QKUserLoginViewControllerVersionPublic>();
  // The device's name serves as the login key for a guest, not the name field.
  const bool sent = QKLoginServices::loginWithLoginKey(
      platform::UIDevice::currentDevice().name(), passInputCell()->text(),
      QKNetWork::kLoginTypeGuest,
      [weak](bool, const std::optional<std::string>&, const std::optional<std::string>&, long,
             const std::shared_ptr<SessionResponse>&) {
        auto self = weak.lock();
        if (!self) return;
        // Taken down here because the second round puts up its own spinner, and may return before
        // that if the connection has gone.
        QKHUDHelper::hideHUDLoadingInView(self->view());
        self->_handleGuestLogined();
      });
  // A sign-in that did not start has no answer to wait for, so the second round and the statistics
  // event are both skipped.
  if (!sent) return QKHUDHelper::hideHUDLoadingInView(view());
  QKAnalysis::recordDefaultEventWithStatType(std::string("login"), std::string("guest"), std::string("0"));
}

void QKUserLoginViewControllerVersionPublic::_handleGuestLogined() {
  nameInputCell()->dismissMenu();
  endEditingInKeyWindow();
  // The connection may have been lost between the two rounds; the guest login then ends here
  // without a message.
  if (!userFacade()->isConnectionAvailable()) return;
  QKHUDHelper::showHUDLoadingWithMessage(QKUnity::getLocalizedString("logging in"), view());
  std::weak_ptr<QKUserLoginViewControllerVersionPublic> weak =
      sharedAs<QKUserLoginViewControllerVersionPublic>();
  const bool sent = QKLoginServices::loginWithLoginKey(
      platform::UIDevice::currentDevice().name(), passInputCell()->text().value_or(""),
      QKNetWork::kLoginTypeGuest,
      [weak](bool success, const std::optional<std::string>&, const std::optional<std::string>&,
             long, const std::shared_ptr<SessionResponse>& response) {
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (!success) {
          // The message is passed on as it is, including none when the response carries no error.
          return QKHUDHelper::showToastWithMessage(
              response && response->errorInfo ? response->errorInfo->message : std::nullopt,
              self->view());
        }
        // A guest goes straight to the home screen as the window's root. This path calls neither
        // saveLogin nor the gesture password check that _gotoHomePage uses.
        auto& mediator = QKMediator::sharedInstance();
        mediator.navigator().replaceAppWindowRootViewControllerWithService(
            mediator.serviceWithProtocolString("QKHomeViewControllerProtocol"), false, false);
      });
  if (!sent) QKHUDHelper::hideHUDLoadingInView(view());
}

// --- The login and its answer ---

void QKUserLoginViewControllerVersionPublic::loginButtonTaped() { _login(); }

// Checks the name before the password and stops at the first empty one, so one error is shown at a
// time.
bool QKUserLoginViewControllerVersionPublic::_canLogin() {
  if (qk_isEmptyWithString(nameInputCell()->text())) {
    showError(QKUnity::getLocalizedString("Please input your Email or phone number"));
    return false;
  }
  if (qk_isEmptyWithString(passInputCell()->text())) {
    showError(QKUnity::getLocalizedString("Please enter your password."));
    return false;
  }
  return true;
}

// The entry for the login button and for the repeat after a verified code. It reads the fields
// anew each time, so a repeat needs them still filled in and otherwise ends in the error of
// _canLogin.
void QKUserLoginViewControllerVersionPublic::_login() {
  nameInputCell()->dismissMenu();
  endEditingInKeyWindow();
  if (!_canLogin()) return;
  if (!userFacade()->isConnectionAvailable()) return;
  QKHUDHelper::showHUDLoadingWithMessage(QKUnity::getLocalizedString("logging in"), view());
  std::weak_ptr<QKUserLoginViewControllerVersionPublic> weak = sharedAs<QKUserLoginViewControllerVersionPublic>();
  const bool sent = QKLoginServices::loginWithLoginKey(
      nameInputCell()->text(), passInputCell()->text(),
      type() == 2 ? QKNetWork::kLoginTypeEnterprise : QKNetWork::kLoginTypeAccount,
      [weak](bool success, const std::optional<std::string>&, const std::optional<std::string>&, long,
             const std::shared_ptr<SessionResponse>& response) {
        if (auto self = weak.lock()) self->_handleLoginCompletion(success, response);
      });
  // Needed because _handleLoginCompletion, which otherwise takes the spinner down, is not reached
  // when nothing was sent.
  if (!sent) QKHUDHelper::hideHUDLoadingInView(view());
}

// Sorts the server's answer. Failures are told apart by the error code, and some of them are a
// further step for the user, not an end.
void QKUserLoginViewControllerVersionPublic::_handleLoginCompletion(bool success,
                                                                   const std::shared_ptr<SessionResponse>& response) {
  if (!success) {
    QKHUDHelper::hideHUDLoadingInView(view());
    if (!response) return;
    const std::string* code = errorCodeOf(response);
    // Handled before the error text is shown: an unbound device gets an alert of its own and no
    // message in the form.
    if (code && *code == "device_need_bind") {
      auto alert = std::make_shared<QKDeviceBindAlertView>();
      alert->setMessage(QKUnity::getLocalizedString("Device Not Bound Device Alert Content"));
      alert->show();
      return;
    }
    // The message is shown before the code is looked at, so it stands in the form while a further
    // step is prepared, and remains when the code is not one of those below.
    showError(response->errorInfo ? response->errorInfo->message : std::nullopt);
    if (!code) return;
    // errorInfo can be read without a check because code is not null. The copy carries what the
    // reset steps need, such as their token.
    const auto extra = response->errorInfo->extraInfo;
    if (*code == "email_unchecked") return _gotoCheckEmail();
    if (*code == "mobile_unchecked") return _gotoCheckMobile();
    if (*code == "password is expired") return _gotoResetPasswordWithExtraInfo(extra);
    if (*code == "reset_pwd_forced_new_mobile" || *code == "reset_pwd_forced") {
      return _gotoResetPwdForcedNewMobileWithExtraInfo(extra);
    }
    return;
  }
  // The name goes into the history as soon as the server accepts the login, even if a second
  // verification follows and is not completed.
  QKUserHistory::recordHistoryForUser(Json{{typedName(), ""}});
  if (!response || !response->userInfo) {
    QKHUDHelper::hideHUDLoadingInView(view());
    return;
  }
  auto user = QKUserInfo::userInfoWithDictionary(*response->userInfo);
  // The server accepted the password but wants a second code. Nothing is saved by this screen in
  // that case: the code screen completes the sign-in with operation 5.
  if (user && user->needsAuth()) return _gotoCheckAuthMobileWithMobile(user->mobile.value_or(""));
  _gotoHomePage();
}

// Saves the login first and then shows the gesture check, so the record exists when the user moves
// on. The type saved is worked out as in _login.
void QKUserLoginViewControllerVersionPublic::_gotoHomePage() {
  QKLoginServices::saveLogin(qk_userLoginManager(*this), userLoginRecord(),
                             type() == 2 ? QKNetWork::kLoginTypeEnterprise : QKNetWork::kLoginTypeAccount);
  QKLoginServices::showLoginGesturePasswordValidate();
}

void QKUserLoginViewControllerVersionPublic::_gotoCheckMobile() {
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKUserLoginViewControllerVersionPublic> weak = sharedAs<QKUserLoginViewControllerVersionPublic>();
  // The name is copied at the start, since the field can be edited while the request runs. The
  // code screen must show the number the code was sent to.
  const std::string mobile = typedName();
  userFacade()->sendMobileCodeWithNumber(
      mobile, kCodeOperationVerify, [weak, mobile](bool success, const std::shared_ptr<HttpResponse>& response) {
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        const std::string* code = errorCodeOf(response);
        // "send_repeat" is a failed send that still opens the code screen, as a code sent before
        // can be typed there. Other failures stay in the form with their message.
        if (success || (code && *code == "send_repeat")) {
          return self->_gotoSMSValidatePageWithMobile(mobile, kCodeOperationVerify, kTagCheckMobile);
        }
        if (response && response->errorInfo) self->showError(response->errorInfo->message);
      });
}

// The counterpart of _gotoCheckMobile for an address, which also shows the server's message on a
// repeated send.
void QKUserLoginViewControllerVersionPublic::_gotoCheckEmail() {
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKUserLoginViewControllerVersionPublic> weak = sharedAs<QKUserLoginViewControllerVersionPublic>();
  const std::string email = typedName();
  userFacade()->sendEmailCodeWithEmailAddress(
      email, kCodeOperationVerify, [weak, email](bool success, const std::shared_ptr<HttpResponse>& response) {
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        const std::string* code = errorCodeOf(response);
        if (!success && code && *code == "send_repeat") {
          QKHUDHelper::showToastWithMessage(response->errorInfo->message);
          // Turning the flag lets a repeated send take the same way as a fresh one. The message
          // can be read without a check since the code was found in the same errorInfo.
          success = true;
        }
        if (success) return self->_gotoEmailValidatePageWithEmail(email, kCodeOperationVerify);
        if (response && response->errorInfo) self->showError(response->errorInfo->message);
      });
}

// Takes the number from the user's data and not from the name field, because someone who signs in
// by e-mail gets the code on the phone too. A user without a number arrives here with an empty
// one.
void QKUserLoginViewControllerVersionPublic::_gotoCheckAuthMobileWithMobile(const std::string& mobile) {
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKUserLoginViewControllerVersionPublic> weak = sharedAs<QKUserLoginViewControllerVersionPublic>();
  userFacade()->sendMobileCodeWithNumber(
      mobile, kCodeOperationSecondAuth, [weak, mobile](bool success, const std::shared_ptr<HttpResponse>& response) {
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        const std::string* code = errorCodeOf(response);
        if (!success && code && *code == "send_repeat") {
          QKHUDHelper::showToastWithMessage(response->errorInfo->message);
          success = true;
        }
        // Operation 5 makes the code screen sign in with the code itself, whereas operation 4 just
        // verifies and leaves the login to this screen.
        if (success) return self->_gotoSMSValidatePageWithMobile(mobile, kCodeOperationSecondAuth, kTagSecondAuth);
        if (response && response->errorInfo) self->showError(response->errorInfo->message);
      });
}

void QKUserLoginViewControllerVersionPublic::_gotoSMSValidatePageWithMobile(const std::string& mobile,
                                                                           long codeOperation, long tag) {
  auto screen = QKSMSValidateViewController::validateSMSViewControllerWithMobile(
      userContext(), mobile, codeOperation);
  screen->setTag(tag);
  // Shares ownership with this screen but points at its delegate part. The code screen keeps it
  // weakly, so the two do not keep each other alive.
  screen->setDelegate(std::shared_ptr<QKSMSValidateViewControllerDelegate>(
      sharedAs<QKUserLoginViewControllerVersionPublic>(), static_cast<QKSMSValidateViewControllerDelegate*>(this)));
  // The code was requested here before the screen opened, so its countdown is started here too;
  // otherwise the user could ask for another at once.
  screen->startCountDown();
  if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

void QKUserLoginViewControllerVersionPublic::_gotoEmailValidatePageWithEmail(const std::string& email,
                                                                            long codeOperation) {
  auto screen = QKEmailValidateViewController::validateEmailViewControllerWithEmail(
      userContext(), email, codeOperation);
  screen->setDelegate(std::shared_ptr<QKEmailValidateViewControllerDelegate>(
      sharedAs<QKUserLoginViewControllerVersionPublic>(), static_cast<QKEmailValidateViewControllerDelegate*>(this)));
  screen->startCountDown();
  if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

// Called by the SMS screen, despite the name; the e-mail screen calls the one below. The type of
// the first parameter shows which is which, and both pass on the operation and the result.
void QKUserLoginViewControllerVersionPublic::validateEmailViewController(QKSMSValidateViewController& screen,
                                                                         bool didValidated) {
  _handleCodeValidated(screen.codeOperation(), didValidated);
}

void QKUserLoginViewControllerVersionPublic::validateSMSViewController(QKEmailValidateViewController& screen,
                                                                       bool didValidated) {
  _handleCodeValidated(screen.codeOperation(), didValidated);
}

// A checked number or address signs in again with the fields as they are.
void QKUserLoginViewControllerVersionPublic::_handleCodeValidated(long codeOperation, bool validated) {
  // A second authentication ends here, as its screen has already signed in and moved on. A failed
  // check also ends here and leaves the code screen open.
  if (codeOperation != kCodeOperationVerify || !validated) return;
  if (auto navigation = navigationController()) {
    // The code screen is removed first, so that the spinner and any error of the repeated login
    // appear on a visible form.
    navigation->popToViewController(sharedAs<platform::UIViewController>(), true);
  }
  _login();
}

// Does not open the reset screen itself but posts the name, the login type and the token as a
// notification. The type is 2 for a directory and 0 otherwise, the two values the handler below
// accepts.
void QKUserLoginViewControllerVersionPublic::_gotoResetPasswordWithExtraInfo(const std::optional<Json>& extraInfo) {
  if (!extraInfo) return;
  platform::NSNotificationCenter::defaultCenter().postNotificationName(
      kPasswordExpiredNotification, nullptr,
      qk_notificationUserInfoDicWithLoginKey(typedName(), type() == 2 ? 2 : 0,
                                             qk_stringValueForKey(*extraInfo, "token")));
}

// Opens the password reset for a login whose password has expired. All it needs comes from the
// notification, not from the form, which may be in the other mode at that point.
void QKUserLoginViewControllerVersionPublic::recievedLoginPasswordExpiredNotification(
    const platform::NSNotification& note) {
  const auto& info = note.userInfo;
  const std::string loginKey = qk_loginKeyFromNotificationUserInfo(info);
  const int64_t loginType = qk_loginTypeFromNotificationUserInfo(info);
  const std::string token = qk_tokenFromNotificationUserInfo(info);
  // A reset needs a name and a token, and a login type the form has a mode for. Anything else is
  // ignored.
  if (loginKey.empty() || token.empty() || (loginType != 0 && loginType != 2)) return;
  // With enterprise authentication on, an ordinary account is not reset from here.
  if (loginType == 0 && userSettings().settingEnterpriseAuthenticated()) return;
  // Login type 2 is mode 2 and login type 0 is mode 1. This has to come before the name is set,
  // because setType empties the fields.
  setType(loginType == 2 ? 2 : 1);
  nameInputCell()->setText(loginKey);
  auto reset = QKUserResetPasswordViewController::userResetPasswordViewControllerWithLoginKey(
      userContext(), typedName(), token);
  reset->setDelegate(std::shared_ptr<QKUserResetPasswordViewControllerProtocol>(
      sharedAs<QKUserLoginViewControllerVersionPublic>(),
      static_cast<QKUserResetPasswordViewControllerProtocol*>(this)));
  // The delegate is set before the screen is presented, so that no report from it can be missed.
  reset->presentFromViewController(sharedAs<platform::UIViewController>());
}

// Appends the token as URL-encoded JSON to the server's address and the page's path. The token abc
// becomes an object with "token" set to "abc", indented by two and so spread over three lines; the
// encoding covers its breaks, quotes and braces.
std::string QKUserLoginViewControllerVersionPublic::setupPasswordAddress(const std::string& serverAddress,
                                                                        const std::string& token) {
  const std::string json = Json{{"token", token}}.dump(2);
  return serverAddress + kSetupPasswordPath + qk_stringByURLEncode(json);
}

// The page is the server's own: it is opened only under the stored server
// address, so the session cookies it gets are that host's.
void QKUserLoginViewControllerVersionPublic::_gotoResetPwdForcedNewMobileWithExtraInfo(
    const std::optional<Json>& extraInfo) {
  if (!extraInfo) return;
  const std::string server = QKSettingsStore::settingServerAddress();
  auto url = platform::NSURL::URLWithString(server);
  // An address that does not parse or has no host opens nothing, since there would be no server to
  // send the token to.
  if (!url || url->host().value_or("").empty()) return;
  auto web = loginWebPage(setupPasswordAddress(server, qk_stringValueForKey(*extraInfo, "token")),
                          signIn(), userContext());
  if (!web) return;
  // The field holds the page during the delay. If the step is started twice within the second, the
  // later page replaces the earlier: the first timer presents it and the second finds the field
  // empty.
  pendingSetupPage_ = std::dynamic_pointer_cast<platform::Object>(web);
  std::weak_ptr<QKUserLoginViewControllerVersionPublic> weak = sharedAs<QKUserLoginViewControllerVersionPublic>();
  // Waits a second before presenting, and the message _handleLoginCompletion put in the form stays
  // visible meanwhile. If the screen goes away in that time, the page is not presented.
  platform::DispatchQueue::main().after(std::chrono::seconds(1), [weak] {
    auto self = weak.lock();
    if (!self || !self->pendingSetupPage_) return;
    // Moving the page out empties the field, which is what keeps another timer from presenting it
    // again.
    auto page = std::move(self->pendingSetupPage_);
    QKMediator::sharedInstance().navigator().presentServiceWithAnimated(page, true);
  });
}
