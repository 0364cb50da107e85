#include "account/login/QKUserLoginViewControllerVersionPrivate.h"

#include <map>

#include "account/login/QKLoginMoreHelper.h"
#include "account/login/QKOAuthHelper.h"
#include "account/login/QKUserLoginWebViewHandler.h"
#include "account/login/QKLoginSignIn.h"
#include "account/session/QKLoginModel.h"
#include "account/session/QKUserHistory.h"
#include "app/config/QKAppStyle.h"
#include "app/framework/QKMediator.h"
#include "foundation/ui/QKAlertHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "messages/web/QKWebViewControllerProtocol.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIScreen.h"
#include "server/api/QKDomainManager.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKSessionResponses.h"
#include "ui/screens/QKHUDHelper.h"

QK_PROTOCOL(QKUserLoginViewControllerProtocolVersionPrivate, QKUserLoginViewControllerProtocol);
QK_CLASS(QKUserLoginViewControllerVersionPrivate, QKUserLoginViewController,
         QKUserLoginViewControllerProtocolVersionPrivate)
    .method("initWithParams:", &QKUserLoginViewControllerVersionPrivate::initWithParams)
    .method("setShowLastLoginUser:", &QKUserLoginViewControllerVersionPrivate::setShowLastLoginUser);

namespace {

constexpr double kHeaderHeight = 236;
constexpr double kFooterHeight = 92;
constexpr double kLinkHeight = 44;
constexpr double kLinkBottom = 12;

double screenWidth() {
  return platform::UIScreen::mainScreen().bounds().size.width;
}

// Remembers the typed name; the remembered list never keeps a password.
void rememberUserName(const std::string& name) {
  QKUserHistory::recordHistoryForUser(Json{{name, ""}});
}

}  // namespace

std::shared_ptr<QKUserLoginViewControllerVersionPrivate::SecondVerificationMaker>
QKUserLoginViewControllerVersionPrivate::setSecondVerificationMaker(
    std::shared_ptr<SecondVerificationMaker> maker) {
  return std::exchange(secondVerificationMaker_, std::move(maker));
}

// --- Members ---

const std::shared_ptr<QKLoginDomainSelectTableViewCell>&
QKUserLoginViewControllerVersionPrivate::domainCell() {
  if (!domainCell_) domainCell_ = QKLoginInputTableViewCell::make<QKLoginDomainSelectTableViewCell>();
  return domainCell_;
}

const std::shared_ptr<platform::UIButton>& QKUserLoginViewControllerVersionPrivate::settingButton() {
  if (settingButton_) return settingButton_;
  settingButton_ = QKAppStyle::hyperLinkStyleButtonWithTitle(QKUnity::getLocalizedString("Set up"));
  std::weak_ptr<QKUserLoginViewControllerVersionPrivate> weak =
      sharedAs<QKUserLoginViewControllerVersionPrivate>();
  settingButton_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->settingButtonTaped();
      },
      platform::UIControlEventTouchUpInside);
  return settingButton_;
}

const std::shared_ptr<platform::UIButton>& QKUserLoginViewControllerVersionPrivate::moreLoginButton() {
  if (moreLoginButton_) return moreLoginButton_;
  moreLoginButton_ = QKAppStyle::hyperLinkStyleButtonWithTitle(QKUnity::getLocalizedString("More"));
  std::weak_ptr<QKUserLoginViewControllerVersionPrivate> weak =
      sharedAs<QKUserLoginViewControllerVersionPrivate>();
  moreLoginButton_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->moreLoginButtonTaped();
      },
      platform::UIControlEventTouchUpInside);
  return moreLoginButton_;
}

std::shared_ptr<platform::UIView> QKUserLoginViewControllerVersionPrivate::headerView() {
  if (!header_) header_ = QKLoginHeaderView::headerWithFrame({0, 0, screenWidth(), kHeaderHeight});
  return header_;
}

std::shared_ptr<platform::UIView> QKUserLoginViewControllerVersionPrivate::footerView() {
  if (!footer_) {
    footer_ = std::make_shared<platform::UIView>(platform::CGRect{0, 0, screenWidth(), kFooterHeight});
    footer_->addSubview(loginButton());
  }
  return footer_;
}

// --- Rows ---

long QKUserLoginViewControllerVersionPrivate::_numberOfInputCell() {
  return QKDomainManager::manager()->isDomainLoginEnabled() ? 3 : 2;
}

std::shared_ptr<platform::UITableViewCell> QKUserLoginViewControllerVersionPrivate::_cellAtIndexPath(
    const platform::NSIndexPath& path) {
  long row = path.row;
  if (QKDomainManager::manager()->isDomainLoginEnabled()) {
    if (row == 0) return domainCell();
    --row;
  }
  if (row == 0) return nameInputCell();
  return passInputCell();
}

// --- Life cycle ---

void QKUserLoginViewControllerVersionPrivate::prepare() {
  QKUserLoginViewController::prepare();
  nameInputCell()->setPlaceHolder(QKUnity::getLocalizedString("Login username placeholder private"));
  passInputCell()->setPlaceHolder(QKUnity::getLocalizedString("Login password placeholder private"));
  headerView();
  keyboardHandler()->setTableViewMinOffsetY(header_->offsetHeight());
  view()->setBackgroundColor(qk_colorWithRGB(0xEFEFEF));
  // The table's offset reaches the header through scrollViewDidScroll.
  view()->addSubview(settingButton());
  view()->addSubview(moreLoginButton());
  if (auto navigation = navigationController()) {
    navigation->setDelegate(std::shared_ptr<platform::UINavigationControllerDelegate>(
        sharedAs<QKUserLoginViewControllerVersionPrivate>(),
        static_cast<platform::UINavigationControllerDelegate*>(this)));
  }
  handleSelectedUserName(userLoginRecord().userName);
}

void QKUserLoginViewControllerVersionPrivate::placeSubViews() {
  const auto bounds = view()->bounds();
  const double half = bounds.size.width / 2;
  const double top = bounds.size.height - kLinkBottom - kLinkHeight;
  if (QKLoginMoreHelper::shareInstance().isHaveMoreLoginType()) {
    settingButton()->setFrame({0, top, half, kLinkHeight});
    moreLoginButton()->setFrame({bounds.size.width - half, top, half, kLinkHeight});
  } else {
    settingButton()->setFrame({(bounds.size.width - half) / 2, top, half, kLinkHeight});
  }
  tableView()->setFrame(bounds);
  if (footer_) {
    loginButton()->setFrame({20, 13, std::max(0.0, footer_->bounds().size.width - 40), 44});
  }
}

void QKUserLoginViewControllerVersionPrivate::viewWillAppear(bool animated) {
  QKUserLoginViewController::viewWillAppear(animated);
  moreLoginButton()->setHidden(!QKLoginMoreHelper::shareInstance().isHaveMoreLoginType());
  placeSubViews();
  // A screen that became the delegate before it had a navigation
  // controller takes the bar over now.
  if (auto navigation = navigationController()) {
    navigation->setDelegate(std::shared_ptr<platform::UINavigationControllerDelegate>(
        sharedAs<QKUserLoginViewControllerVersionPrivate>(),
        static_cast<platform::UINavigationControllerDelegate*>(this)));
    navigationBarFor(*navigation, *this);
  }
}

void QKUserLoginViewControllerVersionPrivate::viewDidAppear(bool animated) {
  QKUserLoginViewController::viewDidAppear(animated);
  QKDomainManager::manager()->reloadData();
  QKOAuthHelper::helper().reloadData();
  tableView()->reloadData();
}

void QKUserLoginViewControllerVersionPrivate::navigationBarFor(platform::UINavigationController& navigation,
                                                               platform::UIViewController& shown) {
  const bool isLogin = dynamic_cast<QKUserLoginViewControllerVersionPrivate*>(&shown) != nullptr;
  navigation.setNavigationBarHidden(isLogin, true);
}

// The login screen itself never shows a bar; the screens it pushes do.
void QKUserLoginViewControllerVersionPrivate::navigationControllerDidShowViewController(
    platform::UINavigationController& navigation, platform::UIViewController& shown, bool) {
  navigationBarFor(navigation, shown);
}

void QKUserLoginViewControllerVersionPrivate::scrollViewDidScroll(platform::UIScrollView& scrollView) {
  const double y = scrollView.contentOffset().y;
  if (header_ && y >= 0) header_->setOffsetY(y);
}

void QKUserLoginViewControllerVersionPrivate::handleSelectedUserName(
    const std::optional<std::string>& name) {
  if (!name || name->empty()) return;
  nameInputCell()->setText(name);
  passInputCell()->setText(QKUserHistory::passwordForUserName(name));
}

void QKUserLoginViewControllerVersionPrivate::didReceivedDomainDataReloadedNotification(
    const platform::NSNotification&) {
  if (!isViewLoaded()) return;
  placeSubViews();
  view()->layoutIfNeeded();
  tableView()->reloadData();
  if (domainCell_) domainCell_->reloadData();
}

// --- Sign-in actions ---

std::string QKUserLoginViewControllerVersionPrivate::typedUserName() {
  return nameInputCell()->text().value_or("");
}

void QKUserLoginViewControllerVersionPrivate::loginButtonTaped() {
  endEditingInKeyWindow();
  const std::string name = typedUserName();
  const std::string password = passInputCell()->text().value_or("");
  if (qk_isEmptyWithString(name)) {
    QKHUDHelper::showToastWithMessage(QKUnity::getLocalizedString("Username can not be empty"), view());
    return;
  }
  if (password.empty()) {
    QKHUDHelper::showToastWithMessage(QKUnity::getLocalizedString("password can not be blank"), view());
    return;
  }
  if (!userFacade()->isConnectionAvailable()) return;

  bool domainLogin = false;
  std::string domainTimeSid;
  if (QKDomainManager::manager()->isDomainLoginEnabled() && domainCell()->currentDomain()) {
    domainLogin = true;
    domainTimeSid = domainCell()->currentDomain()->timeSid.value_or("");
  }
  std::weak_ptr<QKUserLoginViewControllerVersionPrivate> weak =
      sharedAs<QKUserLoginViewControllerVersionPrivate>();
  auto shown = view();
  QKHUDHelper::showHUDLoadingInView(shown);
  const bool sent = signIn().loginWithLoginKey(
      name, password, domainLogin, domainTimeSid,
      [weak, name](bool success, const std::shared_ptr<SessionResponse>& response) {
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (success) {
          rememberUserName(name);
          self->_gotoHomePage();
          return;
        }
        if (response && response->asksForSecondVerification()) {
          self->_smsLogin(qk_stringValueForKey(*response->userInfo, "vantor_token"));
          return;
        }
        QKHUDHelper::showToastWithMessage(
            response && response->errorInfo ? response->errorInfo->message : std::nullopt, self->view());
      });
  if (!sent) QKHUDHelper::hideHUDLoadingInView(shown);  // no login service
}

void QKUserLoginViewControllerVersionPrivate::_smsLogin(const std::optional<std::string>& token) {
  const std::string name = typedUserName();
  rememberUserName(name);
  endEditingInKeyWindow();
  const auto maker = secondVerificationMaker();
  auto verify =
      maker ? maker->secondVerificationScreen(userContext(), token.value_or(""), name) : nullptr;
  auto navigation = navigationController();
  if (verify && navigation) navigation->pushViewController(verify, true);
}

void QKUserLoginViewControllerVersionPrivate::_ssoLogin(const std::optional<std::string>& code,
                                                        const std::string& configId) {
  std::weak_ptr<QKUserLoginViewControllerVersionPrivate> weak =
      sharedAs<QKUserLoginViewControllerVersionPrivate>();
  auto shown = view();
  QKHUDHelper::showHUDLoadingInView(shown);
  const bool sent = signIn().ssoLoginWithToken(
      code, configId, [weak](bool success, const std::shared_ptr<SessionResponse>& response) {
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (success) {
          self->_gotoHomePage();
          return;
        }
        QKHUDHelper::showToastWithMessage(
            response && response->errorInfo ? response->errorInfo->message : std::nullopt, self->view());
      });
  if (!sent) QKHUDHelper::hideHUDLoadingInView(shown);
}

void QKUserLoginViewControllerVersionPrivate::_gotoHomePage() {
  auto& mediator = QKMediator::sharedInstance();
  mediator.navigator().replaceAppWindowRootViewControllerWithService(
      mediator.serviceWithProtocolString("QKHomeViewControllerProtocol"), false, false);
}

void QKUserLoginViewControllerVersionPrivate::settingButtonTaped() {
  auto& mediator = QKMediator::sharedInstance();
  mediator.navigator().pushServiceWithAnimated(
      mediator.serviceWithProtocolString("QKEnterpriseSettingControllerProtocol"), true);
}

void QKUserLoginViewControllerVersionPrivate::moreLoginButtonTaped() {
  struct Entry {
    std::string url;
    std::string serviceType;
  };
  std::vector<std::string> titles;
  auto entries = std::make_shared<std::map<std::string, Entry>>();
  if (const auto& configs = QKLoginMoreHelper::shareInstance().loginMoreConfigs();
      configs && configs->is_array()) {
    for (const auto& config : *configs) {
      if (!config.is_object()) continue;
      const std::string name = qk_stringValueForKey(config, "name");
      if (name.empty()) continue;
      titles.push_back(name);
      (*entries)[name] = {qk_stringValueForKey(config, "url"), qk_stringValueForKey(config, "serviceType")};
    }
  }
  auto sheet = qk_actionSheetControllerWithTitle("", "", QKUnity::getLocalizedString("Cancel"),
                                                 std::nullopt, titles);
  std::weak_ptr<QKUserLoginViewControllerVersionPrivate> weak =
      sharedAs<QKUserLoginViewControllerVersionPrivate>();
  qk_showInViewController(
      sheet, sharedAs<platform::UIViewController>(), moreLoginButton(),
      [weak, entries](const std::shared_ptr<platform::UIAlertController>& controller,
                      const std::shared_ptr<platform::UIAlertAction>& action, long index) {
        auto self = weak.lock();
        if (!self || !action || index == qk_cancelButtonIndex(controller)) return;
        auto found = entries->find(action->title());
        if (found == entries->end()) return;
        const auto& entry = found->second;
        if (entry.serviceType == "corp_wx") return self->weWorkLoginButtonTaped();
        if (entry.serviceType == "dingding") return self->dingTalkLoginButtonTaped();
        if (entry.serviceType == "feishu") return self->larkLoginButtonTaped();
        if (entry.url.empty()) return;
        auto& mediator = QKMediator::sharedInstance();
        auto web = std::dynamic_pointer_cast<QKWebViewControllerProtocol>(
            mediator.serviceWithProtocolString(QKWebViewControllerProtocol::kProtocolName));
        if (!web) return;
        web->setRequestURL(platform::NSURL::URLWithString(entry.url));
        web->setNavBarStyle(0);
        web->setNavBarTitle(std::string());
        auto handler =
            std::make_shared<QKUserLoginWebViewHandler>(self->userContext(), self->signIn());
        web->addHandler(handler);
        mediator.navigator().pushServiceWithAnimated(std::dynamic_pointer_cast<platform::Object>(web),
                                                     true);
      });
}

void QKUserLoginViewControllerVersionPrivate::outsideAppLogin(long kind, bool checkInstalled) {
  endEditingInKeyWindow();
  auto& helper = QKOAuthHelper::helper();
  if (checkInstalled && !helper.isOauthAppInstalled(kind)) {
    QKHUDHelper::showToastWithMessage(
        QKUnity::getLocalizedString("The app is not installed, please download the app and try again"),
        view());
    return;
  }
  helper.sso(kind);
  std::weak_ptr<QKUserLoginViewControllerVersionPrivate> weak =
      sharedAs<QKUserLoginViewControllerVersionPrivate>();
  auto answer = [weak, kind](const std::optional<std::string>& code,
                             const std::optional<std::string>& error) {
    auto self = weak.lock();
    if (!self) return;
    if (!code || code->empty()) {
      QKHUDHelper::showToastWithMessage(error, self->view());
      return;
    }
    auto& current = QKOAuthHelper::helper();  // the id as it stands now
    const std::string configId = kind == QKOAuthHelper::kOAuthAppDingTalk ? current.dingTalkConfigId()
                                 : kind == QKOAuthHelper::kOAuthAppWeWork ? current.weWorkConfigId()
                                                                          : current.larkConfigId();
    self->_ssoLogin(code, configId);
  };
  if (kind == QKOAuthHelper::kOAuthAppDingTalk) helper.setDingTalkSSOBlock(answer);
  if (kind == QKOAuthHelper::kOAuthAppWeWork) helper.setWeworkSSOBlock(answer);
  if (kind == QKOAuthHelper::kOAuthAppLark) helper.setLarkSSOBlock(answer);
}

void QKUserLoginViewControllerVersionPrivate::dingTalkLoginButtonTaped() {
  outsideAppLogin(QKOAuthHelper::kOAuthAppDingTalk, true);
}
void QKUserLoginViewControllerVersionPrivate::weWorkLoginButtonTaped() {
  outsideAppLogin(QKOAuthHelper::kOAuthAppWeWork, true);
}
void QKUserLoginViewControllerVersionPrivate::larkLoginButtonTaped() {
  outsideAppLogin(QKOAuthHelper::kOAuthAppLark, false);
}
