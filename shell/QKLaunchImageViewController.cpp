#include "shell/QKLaunchImageViewController.h"

#include "account/gesture/QKGesturePasswordServiceProtocol.h"
#include "account/login/QKLoginMoreHelper.h"
#include "account/login/QKOAuthHelper.h"
#include "account/login/QKUserLoginViewController.h"
#include "account/login/QKUserLoginWebViewHandler.h"
#include "account/manager/QKAuthorizeServiceProtocol.h"
#include "account/verify/QKCountDown.h"
#include "app/config/QKCustom.h"
#include "app/config/QKCustomConfig.h"
#include "app/config/QKCustomManager.h"
#include "app/config/QKLocalizedImage.h"
#include "app/framework/QKMediator.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKURLHelper.h"
#include "messages/web/QKWebViewControllerProtocol.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/sdk/ShareAggregatorSDK.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKSessionResponses.h"
#include "share/channels/QKShareHelper.h"
#include "shell/QKCustomLaunchManager.h"
#include "shell/QKPrivacyAgreementHelper.h"
#include "shell/QKSetting.h"
#include "shell/QKUpdate.h"
#include "transport/QKAgreementPages.h"

QK_PROTOCOL(QKLaunchImageViewControllerProtocol, QKMServiceProtocol);
QK_CLASS(QKLaunchImageViewController, QKBaseBackViewController, QKLaunchImageViewControllerProtocol)
    .method("initWithParams:", &QKLaunchImageViewController::initWithParams);
QK_CLASS(QKLaunchImageViewControllerVersionPrivate, QKLaunchImageViewController);
QK_CLASS(QKLaunchImageViewControllerVersionPublic, QKLaunchImageViewController);

using platform::UIImageView;

namespace {

constexpr double kLogoTop = 209;
constexpr double kTitleGap = 13;
constexpr double kMarkBottom = 24;
constexpr double kSkipTop = 43;
constexpr double kSkipRight = 20;
constexpr double kSkipWidth = 70;
constexpr double kSkipHeight = 30;

QKMediator& mediator() {
  return QKMediator::sharedInstance();
}

// The image's own size, fitted into the width when it is wider.
platform::CGSize fittedSize(const std::shared_ptr<platform::UIImage>& image, double width) {
  if (!image) return {0, 0};
  auto size = image->size();
  if (size.width > width && size.width > 0) {
    return {width, size.height * width / size.width};
  }
  return size;
}

std::string skipTitle(const std::string& seconds) {
  return seconds + "s " + QKUnity::getLocalizedString(std::string("skip launch"));
}

}  // namespace

// The base screen ---------------------------------------------------------------------

void QKLaunchImageViewController::initWithParams(const platform::Dictionary& params) {
  auto it = params.find(kLaunchOptionsKey);
  if (it == params.end()) return;
  if (auto options = it->second.get<platform::Dictionary>()) launchOptions_ = std::move(*options);
}

std::shared_ptr<platform::UIImage> QKLaunchImageViewController::launchImage() {
  return platform::UIImage::imageNamed(kLaunchImageName);
}

const std::shared_ptr<UIImageView>& QKLaunchImageViewController::launchImageView() {
  if (!launchImageView_) {
    launchImageView_ = std::make_shared<UIImageView>();
    launchImageView_->setBackgroundColor(platform::UIColor::clearColor());
    launchImageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
    qk_setImagePicker(*launchImageView_,
                      [](const std::shared_ptr<QKCustomConfig>&) { return launchImage(); });
  }
  return launchImageView_;
}

const std::shared_ptr<UIImageView>& QKLaunchImageViewController::logoImageView() {
  if (!logoImageView_) {
    logoImageView_ = std::make_shared<UIImageView>();
    logoImageView_->setImage(platform::UIImage::imageNamed(kLogoImageName));
    logoImageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFit);
    qk_setHiddenPicker(*logoImageView_, [](const std::shared_ptr<QKCustomConfig>&) { return true; });
  }
  return logoImageView_;
}

const std::shared_ptr<UIImageView>& QKLaunchImageViewController::titleImageView() {
  if (!titleImageView_) {
    titleImageView_ = std::make_shared<UIImageView>();
    titleImageView_->setImage(qk_imageWithLocalizedName(std::string(kTitleImageName)));
    titleImageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFit);
    titleImageView_->setHidden(true);
  }
  return titleImageView_;
}

const std::shared_ptr<platform::UILabel>& QKLaunchImageViewController::markLabel() {
  if (!markLabel_) {
    markLabel_ = std::make_shared<platform::UILabel>();
    markLabel_->setFont(platform::UIFont::systemFontOfSize(14));
    markLabel_->setTextColor(platform::UIColor::colorWithRed(193 / 255.0, 199 / 255.0, 205 / 255.0));
    markLabel_->setText(std::string(kMark));
  }
  return markLabel_;
}

void QKLaunchImageViewController::prepare() {
  auto& root = *view();
  root.setBackgroundColor(platform::UIColor::whiteColor());
  root.addSubview(logoImageView());
  root.addSubview(titleImageView());
  root.addSubview(markLabel());
  root.addSubview(launchImageView());
}

void QKLaunchImageViewController::placeSubViews() {
  const auto bounds = view()->bounds();
  const double width = bounds.width();
  const auto logo = fittedSize(logoImageView()->image(), width);
  logoImageView()->setFrame({(width - logo.width) / 2, kLogoTop, logo.width, logo.height});
  const auto title = fittedSize(titleImageView()->image(), width);
  titleImageView()->setFrame(
      {(width - title.width) / 2, kLogoTop + logo.height + kTitleGap, title.width, title.height});
  markLabel()->sizeToFit();
  const auto mark = markLabel()->frame().size;
  markLabel()->setFrame(
      {(width - mark.width) / 2, bounds.height() - kMarkBottom - mark.height, mark.width, mark.height});
  launchImageView()->setFrame(bounds);
}

void QKLaunchImageViewController::viewDidLayoutSubviews() {
  QKBaseBackViewController::viewDidLayoutSubviews();
  if (launchImageView_ && launchImageView_->superview()) placeSubViews();
}

void QKLaunchImageViewController::autoLogin() {
  auto service = mediator().service<QKAuthorizeServiceProtocol>();
  if (!service) return;
  std::weak_ptr<QKLaunchImageViewController> weak = sharedAs<QKLaunchImageViewController>();
  service->autoLoginWithCompletion([weak](bool success, bool entSSOLogin) {
    if (auto self = weak.lock()) self->handleAutoLoginWithResult(success, entSSOLogin);
  });
}

void QKLaunchImageViewController::_loginWithIsEntSSOLogin(bool entSSOLogin) {
  platform::ObjectPtr next;
  if (entSSOLogin) {
    auto web = mediator().service<QKWebViewControllerProtocol>();
    if (!web) return;
    const auto address = userSettings().settingEntSSOUrl();
    web->setRequestURL(address ? platform::NSURL::URLWithString(*address) : nullptr);
    web->setNavBarStyle(0);
    web->setNavBarTitle(std::string());
    auto handler = std::make_shared<QKUserLoginWebViewHandler>(userContext(), signIn());
    web->addHandler(handler);
    next = std::dynamic_pointer_cast<platform::Object>(web);
  } else {
    auto login = mediator().service<QKUserLoginViewControllerProtocol>();
    if (!login) return;
    login->setShowLastLoginUser(true);
    next = std::dynamic_pointer_cast<platform::Object>(login);
  }
  mediator().navigator().replaceAppWindowRootViewControllerWithService(next, true, false);
}

// The private deployment ------------------------------------------------------------

void QKLaunchImageViewControllerVersionPrivate::viewDidLoad() {
  QKLaunchImageViewController::viewDidLoad();
  prepare();
  placeSubViews();
}

void QKLaunchImageViewControllerVersionPrivate::viewDidAppear(bool animated) {
  QKLaunchImageViewController::viewDidAppear(animated);
  if (!QKPrivacyAgreementHelper::needAlert(userSettings())) {
    prepareData();
    return;
  }
  // The dialog is shown once; pages presented over it come and go.
  if (agreementView_) return;
  agreementView_ = std::make_shared<QKPrivacyAgreementView>();
  agreementView_->setDelegate(sharedAs<QKLaunchImageViewControllerVersionPrivate>());
  agreementView_->showInView(view());
}

void QKLaunchImageViewControllerVersionPrivate::privacyAgreementViewDidDismissAfterAggreed(
    QKPrivacyAgreementView&, bool agreed) {
  if (!agreed) QKPrivacyAgreementHelper::refuse();
  QKPrivacyAgreementHelper::agree(userSettings());
  prepareData();
}

void QKLaunchImageViewControllerVersionPrivate::privacyAgreementViewDidCheckAgreementWithType(
    QKPrivacyAgreementView&, long type) {
  auto web = mediator().service<QKWebViewControllerProtocol>();
  if (!web) return;
  const bool service = type == QKPrivacyAgreementView::kServiceAgreement;
  web->setNavBarTitle(QKUnity::getLocalizedString(
      std::string(service ? "Vantor Corvu Service Agreement" : "User agreement title")));
  const auto address = service ? qk_serviceAgreementURL(userSession())
                               : qk_privacyAgreementURL(userSession());
  web->setRequestURL(address ? platform::NSURL::URLWithString(*address) : nullptr);
  web->setNavBarStyle(0);
  // The maker's public pages get none of the user's cookies.
  web->setShareUserCookies(false);
  auto navigation = std::make_shared<platform::UINavigationController>(
      std::dynamic_pointer_cast<platform::UIViewController>(web));
  presentViewController(navigation, true, nullptr);
}

void QKLaunchImageViewControllerVersionPrivate::prepareData() {
  // Each step starts without waiting for the one before. The share targets
  // are registered once the consent report is answered, whatever it says.
  if (userContext()) QKShareHelper::helper().setUserContext(userContext());
  platform::ShareAggregatorSDK::instance().uploadPrivacyPermissionStatus(
      true, [](bool) { QKShareHelper::registSharePlatforms(); });
  QKOAuthHelper::helper().initialize();
  QKUpdate::sharedInstance().checkNewVersion(*userFacade());
  autoLogin();
}

void QKLaunchImageViewControllerVersionPrivate::handleAutoLoginWithResult(bool result,
                                                                         bool entSSOLogin) {
  auto facade = userFacade();
  const std::string enterpriseCode = userSettings().settingEnterpriseCode();
  if (result) {
    if (auto gesture = mediator().service<QKGesturePasswordServiceProtocol>()) {
      gesture->showLoginGesturePasswordValidate();
    }
    facade->requestMoreLoginConfigWithEnterpriseCode(
        enterpriseCode, [](const std::shared_ptr<QKMoreLoginConfigResponse>& reply) {
          if (!reply || reply->errorInfo) return;
          auto moreLogin = QKMoreLogin::moreLoginWithResponse(*reply);
          QKLoginMoreHelper::shareInstance().store(moreLogin ? moreLogin->morvelSsoConfigs
                                                             : std::nullopt);
        });
    return;
  }
  std::weak_ptr<QKLaunchImageViewControllerVersionPrivate> weak =
      sharedAs<QKLaunchImageViewControllerVersionPrivate>();
  facade->requestMoreLoginConfigWithEnterpriseCode(
      enterpriseCode,
      [weak, entSSOLogin](const std::shared_ptr<QKMoreLoginConfigResponse>& reply) {
        auto self = weak.lock();
        if (!self) return;
        if (!reply || reply->errorInfo) return self->_loginWithIsEntSSOLogin(entSSOLogin);
        auto moreLogin = QKMoreLogin::moreLoginWithResponse(*reply);
        const std::optional<Json> configs = moreLogin ? moreLogin->morvelSsoConfigs : std::nullopt;
        if (configs && configs->is_array()) {
          auto& helper = QKLoginMoreHelper::shareInstance();
          helper.store(configs);
          if (!configs->empty() &&
              helper.openLoginMoreFromLoginPage(false, self->signIn(), self->userContext()))
            return;
        }
        self->_loginWithIsEntSSOLogin(entSSOLogin);
      });
}

// The public cloud ------------------------------------------------------------------

const std::shared_ptr<platform::UIButton>& QKLaunchImageViewControllerVersionPublic::skipButton() {
  if (!skipButton_) {
    skipButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    skipButton_->setBackgroundColor(
        platform::UIColor::colorWithRed(27 / 255.0, 39 / 255.0, 51 / 255.0, 0.3));
    skipButton_->layer().setCornerRadius(15);
    skipButton_->setTitleColor(platform::UIColor::whiteColor(), platform::UIControlStateNormal);
    skipButton_->titleLabel()->setFont(platform::UIFont::systemFontOfSize(14));
    skipButton_->setContentHorizontalAlignment(platform::UIControlContentHorizontalAlignment::Center);
    skipButton_->setTitle(skipTitle("3"), platform::UIControlStateNormal);
    skipButton_->setHidden(true);
    std::weak_ptr<QKLaunchImageViewControllerVersionPublic> weak =
        sharedAs<QKLaunchImageViewControllerVersionPublic>();
    skipButton_->addAction(
        [weak](platform::UIControl&, const platform::UIEvent*) {
          if (auto self = weak.lock()) self->skipButtonTaped();
        },
        platform::UIControlEventTouchUpInside);
  }
  return skipButton_;
}

const std::shared_ptr<QKCountDown>& QKLaunchImageViewControllerVersionPublic::countDown() {
  if (!countDown_) {
    countDown_ = QKCountDown::countDownWithTotalSecends(kCountDownSeconds);
    std::weak_ptr<QKLaunchImageViewControllerVersionPublic> weak =
        sharedAs<QKLaunchImageViewControllerVersionPublic>();
    countDown_->setCountChangedBlock([weak](double total, double rest) {
      if (auto self = weak.lock()) self->_handleCountDownChangedWithTotalSecends(total, rest);
    });
    countDown_->setCountCompleteBlock([weak](double total, bool completed) {
      if (auto self = weak.lock()) self->_handleCountDownCompletedWithTotalSecends(total, completed);
    });
  }
  return countDown_;
}

void QKLaunchImageViewControllerVersionPublic::viewDidLoad() {
  QKLaunchImageViewController::viewDidLoad();
  prepare();
  placeSubViews();
}

void QKLaunchImageViewControllerVersionPublic::viewDidAppear(bool animated) {
  QKLaunchImageViewController::viewDidAppear(animated);
  if (prepared_) return;
  prepared_ = true;
  prepareData();
}

void QKLaunchImageViewControllerVersionPublic::prepare() {
  QKLaunchImageViewController::prepare();
  view()->addSubview(skipButton());
}

void QKLaunchImageViewControllerVersionPublic::placeSubViews() {
  QKLaunchImageViewController::placeSubViews();
  const double width = view()->bounds().width();
  skipButton()->setFrame({width - kSkipRight - kSkipWidth, kSkipTop, kSkipWidth, kSkipHeight});
}

void QKLaunchImageViewControllerVersionPublic::prepareData() {
  auto config = QKCustomManager::manager().customConfig();
  if (config && config->isLaunchADImageEnable()) {
    _prepareCustomLaunchImage();
  } else {
    autoLoginOnce();
  }
}

void QKLaunchImageViewControllerVersionPublic::_prepareCustomLaunchImage() {
  std::weak_ptr<QKLaunchImageViewControllerVersionPublic> weak =
      sharedAs<QKLaunchImageViewControllerVersionPublic>();
  QKCustomLaunchManager::shareInstance().requestCurrentLaunchImageWithCompletion(
      [weak](bool success, const std::shared_ptr<ErrorInfo>&,
             const std::shared_ptr<platform::UIImage>& image) {
        auto self = weak.lock();
        if (!self) return;
        if (!success || !image) return self->autoLoginOnce();
        self->launchImageView()->setImage(image);
        self->skipButton()->setHidden(false);
        self->_fireCountDown();
      });
}

void QKLaunchImageViewControllerVersionPublic::_fireCountDown() {
  countDown()->start();
}

void QKLaunchImageViewControllerVersionPublic::_handleCountDownChangedWithTotalSecends(
    double, double restSecends) {
  skipButton()->setTitle(skipTitle(std::to_string(static_cast<long>(restSecends))),
                         platform::UIControlStateNormal);
}

void QKLaunchImageViewControllerVersionPublic::_handleCountDownCompletedWithTotalSecends(double,
                                                                                        bool) {
  autoLoginOnce();
}

void QKLaunchImageViewControllerVersionPublic::skipButtonTaped() {
  if (countDown()->isCounting()) {
    countDown()->stop();
  } else {
    autoLoginOnce();
  }
}

void QKLaunchImageViewControllerVersionPublic::autoLoginOnce() {
  if (autoLoginStarted_) return;
  autoLoginStarted_ = true;
  autoLogin();
}

void QKLaunchImageViewControllerVersionPublic::handleAutoLoginWithResult(bool result,
                                                                        bool entSSOLogin) {
  if (result) {
    if (auto gesture = mediator().service<QKGesturePasswordServiceProtocol>()) {
      gesture->showLoginGesturePasswordValidate();
    }
    return;
  }
  _loginWithIsEntSSOLogin(entSSOLogin);
}
