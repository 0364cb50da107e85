/*
 * Runs the second step of a sign-in: it sends a code by text message as soon as the view loads,
 * takes the code typed by the user and opens the home page once it is verified. The user slug and
 * the token must be set before the view loads, because the first send uses them. Each successful
 * send replaces the token, shows the app name and starts the countdown on the resend button. An
 * account that is not found swaps the form for an error panel, from which the user can go back.
 */
#include "account/verify/QKSMSOAuthViewController.h"

#include <algorithm>
#include <cmath>

#include "account/login/QKUserLoginViewControllerVersionPrivate.h"
#include "app/config/QKAppStyle.h"
#include "app/framework/QKMediator.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKTextFieldHelper.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UINavigationController.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKSessionResponses.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKSMSOAuthViewController, QKLoginBaseViewController);

namespace {

const platform::UIColor kFormText = qk_colorWithRGB(0x282E3D);
const platform::UIColor kFormSecondary = qk_colorWithRGB(0x929CA9);
const platform::UIColor kFieldLine = qk_colorWithRGB(0xC6CDD7);

// Makes a label with the system font; a caller wanting another typeface sets it afterwards, as
// oauthTypeLabel() does.
std::shared_ptr<platform::UILabel> label(double size, const platform::UIColor& color,
                                         const std::string& text) {
  auto view = std::make_shared<platform::UILabel>();
  view->setFont(platform::UIFont::systemFontOfSize(size));
  view->setTextColor(color);
  view->setText(text);
  return view;
}

// "%.0f" of the localised text filled with the whole seconds; the text is
// never used as a format.
std::string smsResendTitle(double seconds) {
  // The four characters of the placeholder are replaced in place: 59.6 seconds gives "Resend 60 s
  // later". A translation without the placeholder is returned unchanged.
  std::string title = QKUnity::getLocalizedString("Resend %.0f s later");
  const std::string whole = std::to_string(static_cast<long>(std::lround(seconds)));
  auto at = title.find("%.0f");
  if (at != std::string::npos) title.replace(at, 4, whole);
  return title;
}

// Passes zero for both sides, and the layout below uses the answer as the view's own size, with no
// limit to a width. Text that has to wrap is measured separately with a real width.
platform::CGSize fitting(const std::shared_ptr<platform::UIView>& view) {
  return view->sizeThatFits({0, 0});
}

// Returns a pointer into the response, not a copy, so it is valid only while the response is held.
// It is null without a response or a body, and also when the body is an array or a plain value, so
// callers may look up keys in whatever they get.
const Json* replyObject(const std::shared_ptr<HttpResponse>& response) {
  return response && response->responseObject && response->responseObject->is_object()
             ? &*response->responseObject
             : nullptr;
}

// Gives the status as text for the comparisons with "404" and "403"; without a response it is
// empty and matches neither.
std::string statusText(const std::shared_ptr<HttpResponse>& response) {
  return response ? qk_safeStringWithAnyValue(response->status_code) : std::string();
}

}  // namespace

namespace {

// The held-back login goes on with the code sent by text message.
class QKSMSOAuthScreenMaker : public QKUserLoginViewControllerVersionPrivate::SecondVerificationMaker {
 public:
  std::shared_ptr<platform::UIViewController> secondVerificationScreen(
      std::shared_ptr<const QKUserContext> context,
      const std::string& vantorToken,
      const std::string& userSlug) override {
    // Token and slug are set before the screen is returned, because loading its view sends the
    // first code with both.
    auto screen = std::make_shared<QKSMSOAuthViewController>(std::move(context));
    screen->setVantorToken(vantorToken);
    screen->setUserSlug(userSlug);
    return screen;
  }
};

}  // namespace

void QKSMSOAuthViewController::installSources() {
  // The login screens are made by the container: each it makes goes on here.
  QKMediator::sharedInstance().prepareEachNew<QKUserLoginViewControllerVersionPrivate>(
      [maker = std::make_shared<QKSMSOAuthScreenMaker>()](QKUserLoginViewControllerVersionPrivate& screen) {
        screen.setSecondVerificationMaker(maker);
      });
}

// The recogniser is handed out as a shared pointer and may outlive the screen, so it is detached
// here. The member is tested rather than the accessor, which would make a new one, and
// viewIfLoaded avoids loading a view during destruction.
QKSMSOAuthViewController::~QKSMSOAuthViewController() {
  if (tapGesture_) {
    tapGesture_->setDelegate(nullptr);
    if (auto view = viewIfLoaded()) view->removeGestureRecognizer(tapGesture_.get());
  }
}

// --- Views ---

const std::shared_ptr<platform::UIView>& QKSMSOAuthViewController::backgroundView() {
  // Holds the form. The error view is its sibling with the same frame, so switching between the
  // two takes only their hidden flags.
  if (!backgroundView_) backgroundView_ = std::make_shared<platform::UIView>();
  return backgroundView_;
}

const std::shared_ptr<platform::UILabel>& QKSMSOAuthViewController::messageLabel() {
  // Ends in a full-width colon because oauthTypeLabel is placed directly after it to complete the
  // line.
  if (!messageLabel_)
    messageLabel_ = label(16, kFormText, QKUnity::getLocalizedString("Verification send successfully") + "：");
  return messageLabel_;
}

const std::shared_ptr<platform::UILabel>& QKSMSOAuthViewController::oauthTypeLabel() {
  // Starts empty; the app name arrives with the answer to a send, and the label is measured again
  // in the layout that follows.
  if (!oauthTypeLabel_) {
    oauthTypeLabel_ = label(16, kFormText, "");
    oauthTypeLabel_->setFont(platform::UIFont::fontWithName("PingFang-SC-Medium", 16));
  }
  return oauthTypeLabel_;
}

const std::shared_ptr<platform::UITextField>& QKSMSOAuthViewController::smsCodeTextField() {
  if (smsCodeTextField_) return smsCodeTextField_;
  auto field = std::make_shared<platform::UITextField>();
  field->setTextColor(kFormText);
  qk_setPlaceHolderColor(*field, kFieldLine);
  field->setFont(platform::UIFont::systemFontOfSize(16));
  field->setClearButtonMode(platform::UITextFieldViewMode::WhileEditing);
  field->setBorderStyle(platform::UITextBorderStyle::None);
  field->layer().setBorderWidth(0.5);
  field->layer().setBorderColor(kFieldLine);
  field->layer().setCornerRadius(2);
  // With no border style the text would start at the very edge; an empty view 10 wide, shown at
  // all times, serves as the left margin.
  field->setLeftView(std::make_shared<platform::UIView>(platform::CGRect{0, 0, 10, 44}));
  field->setLeftViewMode(platform::UITextFieldViewMode::Always);
  qk_setPlaceHoler(*field, QKUnity::getLocalizedString("Input code"));
  smsCodeTextField_ = std::move(field);
  return smsCodeTextField_;
}

const std::shared_ptr<platform::UIImageView>& QKSMSOAuthViewController::logoImageView() {
  if (!logoImageView_) {
    logoImageView_ =
        std::make_shared<platform::UIImageView>(platform::UIImage::imageNamed("qk_refresh_copy_right"));
    logoImageView_->setContentMode(platform::UIViewContentMode::Center);
  }
  return logoImageView_;
}

const std::shared_ptr<platform::UIButton>& QKSMSOAuthViewController::loginButton() {
  if (loginButton_) return loginButton_;
  loginButton_ = QKAppStyle::loginStyleButtonWithTitle(QKUnity::getLocalizedString("Login with blank"));
  // Held weakly because the screen owns the button and the button keeps the action; the same holds
  // for the other buttons here.
  std::weak_ptr<QKSMSOAuthViewController> weak = sharedAs<QKSMSOAuthViewController>();
  loginButton_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->loginButtonTaped();
      },
      platform::UIControlEventTouchUpInside);
  return loginButton_;
}

const std::shared_ptr<QKCountDownButton>& QKSMSOAuthViewController::sendCodeButton() {
  if (sendCodeButton_) return sendCodeButton_;
  // The empty frame is only a start value, as _placeSubViews sets the real one. The key names the
  // countdown, and the total comes from the class constant.
  sendCodeButton_ = QKCountDownButton::countDownButtonWithFrame(
      {}, kCountDownKey, kCountDownSeconds, [](QKCountDownButtonConfig& config) {
        config.setDefaultTitle()(QKUnity::getLocalizedString("verification sms"))
            ->setNormalTitleColor()(kFormText)
            ->setNormalBorderColor()(kFieldLine);
      });
  sendCodeButton_->setContentEdgeInsets({0, 10, 0, 10});
  // The title is produced from the state: while counting it shows the seconds left, in any other
  // state the plain send text. The block captures nothing, so it does not tie the button to the
  // screen.
  sendCodeButton_->setTitleGeneratorBlock(
      [](unsigned long state, double rest) -> std::optional<std::string> {
        if (state == QKCountDownButtonCountStateCounting) return smsResendTitle(rest);
        return QKUnity::getLocalizedString("verification sms");
      });
  std::weak_ptr<QKSMSOAuthViewController> weak = sharedAs<QKSMSOAuthViewController>();
  sendCodeButton_->setButtonTapedBlock([weak] {
    if (auto self = weak.lock()) self->handleSendButtonTaped();
  });
  return sendCodeButton_;
}

const std::shared_ptr<platform::UIView>& QKSMSOAuthViewController::errorView() {
  if (!errorView_) {
    errorView_ = std::make_shared<platform::UIView>();
    // Given a solid colour because it lies above the form and covers the same area.
    errorView_->setBackgroundColor(platform::UIColor::whiteColor());
  }
  return errorView_;
}

const std::shared_ptr<platform::UIImageView>& QKSMSOAuthViewController::errorImageView() {
  if (!errorImageView_) {
    errorImageView_ =
        std::make_shared<platform::UIImageView>(platform::UIImage::imageNamed("qk_sms_login_error"));
    errorImageView_->setContentMode(platform::UIViewContentMode::Center);
  }
  return errorImageView_;
}

const std::shared_ptr<platform::UILabel>& QKSMSOAuthViewController::errorTitleLabel() {
  if (!errorTitleLabel_)
    errorTitleLabel_ = label(16, kFormText, QKUnity::getLocalizedString("Verification code send failed"));
  return errorTitleLabel_;
}

const std::shared_ptr<platform::UILabel>& QKSMSOAuthViewController::errorDetailLabel() {
  if (!errorDetailLabel_)
  {
    errorDetailLabel_ = label(14, kFormSecondary,
                              QKUnity::getLocalizedString(
                                  "Wecom account not found, please contact the admin for help"));
    // Wraps rather than cutting the advice off on narrow screens.
    errorDetailLabel_->setNumberOfLines(0);
    errorDetailLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  }
  return errorDetailLabel_;
}

const std::shared_ptr<platform::UIButton>& QKSMSOAuthViewController::changeButton() {
  if (changeButton_) return changeButton_;
  changeButton_ = std::make_shared<platform::UIButton>();
  changeButton_->titleLabel()->setFont(platform::UIFont::systemFontOfSize(16));
  changeButton_->setTitleColor(kFormText, platform::UIControlStateNormal);
  changeButton_->setTitleColor(kFormSecondary, platform::UIControlStateHighlighted);
  changeButton_->setTitle(QKUnity::getLocalizedString("Switch account"), platform::UIControlStateNormal);
  changeButton_->setContentHorizontalAlignment(platform::UIControlContentHorizontalAlignment::Center);
  std::weak_ptr<QKSMSOAuthViewController> weak = sharedAs<QKSMSOAuthViewController>();
  changeButton_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->changeButtonTaped();
      },
      platform::UIControlEventTouchUpInside);
  return changeButton_;
}

const std::shared_ptr<platform::UITapGestureRecognizer>& QKSMSOAuthViewController::tapGesture() {
  // The handler captures nothing: it ends editing in the key window, so a tap beside the field
  // puts the keyboard away without a reference to the screen.
  if (!tapGesture_) {
    tapGesture_ = std::make_shared<platform::UITapGestureRecognizer>(
        [](platform::UIGestureRecognizer&) { endEditingInKeyWindow(); });
  }
  return tapGesture_;
}

// --- Life cycle ---

void QKSMSOAuthViewController::viewDidLoad() {
  // The order matters: _prepare makes the labels and buttons, and _placeSubViews then uses many of
  // those members directly, which would be null without it.
  QKLoginBaseViewController::viewDidLoad();
  _prepare();
  _placeSubViews();
}

void QKSMSOAuthViewController::viewDidLayoutSubviews() {
  QKLoginBaseViewController::viewDidLayoutSubviews();
  // Runs again on each layout pass, which is how a new app name gets its width after
  // setNeedsLayout.
  _placeSubViews();
}

void QKSMSOAuthViewController::_prepare() {
  view()->addGestureRecognizer(tapGesture());
  setTitle(QKUnity::getLocalizedString("Secondary verification"));
  view()->addSubview(backgroundView());
  // The accessors return pointers to different view types; the list converts them to the common
  // base so that one loop can add them.
  for (const std::shared_ptr<platform::UIView>& child :
       std::initializer_list<std::shared_ptr<platform::UIView>>{
           messageLabel(), oauthTypeLabel(), smsCodeTextField(), loginButton(), logoImageView(),
           sendCodeButton()}) {
    backgroundView_->addSubview(child);
  }
  // Added after the form so that it lies on top, and hidden until a send or a verification answers
  // 404.
  view()->addSubview(errorView());
  for (const std::shared_ptr<platform::UIView>& child :
       std::initializer_list<std::shared_ptr<platform::UIView>>{errorImageView(), errorTitleLabel(),
                                                               errorDetailLabel(), changeButton()}) {
    errorView_->addSubview(child);
  }
  errorView_->setHidden(true);
  _reloadData();  // the first code goes out without a tap
}

void QKSMSOAuthViewController::_placeSubViews() {
  const auto bounds = view()->bounds();
  backgroundView()->setFrame(bounds);
  errorView()->setFrame(bounds);
  const double width = bounds.size.width;

  const auto message = fitting(messageLabel_);
  messageLabel_->setFrame({22.5, 47, message.width, message.height});
  const auto channel = fitting(oauthTypeLabel_);
  // Starts where the message ends, centred on it vertically, and is cut to stay 15 from the right
  // edge. If the message ends at x 150 in a width of 375, at most 210 are left for the name; on a
  // very narrow view the width drops to 0, not below.
  oauthTypeLabel_->setFrame({messageLabel_->frame().maxX(),
                             messageLabel_->frame().midY() - channel.height / 2,
                             std::min(channel.width, std::max(0.0, width - messageLabel_->frame().maxX() - 15)),
                             channel.height});
  const double fieldTop = messageLabel_->frame().maxY() + 100;
  const double buttonWidth = 115;
  // Takes what is left after the two margins, the button and the gap: in a width of 375 the field
  // is 200 wide, from x 15 to 215, and the button runs from 245 to 360. The lower limit of 0
  // avoids a negative width.
  const double fieldWidth = std::max(0.0, width - 15 - 15 - buttonWidth - 30);
  smsCodeTextField_->setFrame({15, fieldTop, fieldWidth, 44});
  sendCodeButton_->setFrame({smsCodeTextField_->frame().maxX() + 30, fieldTop, buttonWidth, 44});
  loginButton_->setFrame({15, smsCodeTextField_->frame().maxY() + 15, std::max(0.0, width - 30), 44});
  const auto logo = fitting(logoImageView_);
  logoImageView_->setFrame({(width - logo.width) / 2, bounds.size.height - 25 - logo.height,
                            logo.width, logo.height});

  errorImageView_->setFrame({(width - 46) / 2, 117, 46, 46});
  const auto title = fitting(errorTitleLabel_);
  errorTitleLabel_->setFrame({(width - title.width) / 2, errorImageView_->frame().maxY() + 20,
                              title.width, title.height});
  // Measured against the width less 15 on either side, so that longer advice wraps and the height
  // covers all its lines. The button below is placed from this label's bottom edge and moves down
  // with it.
  const auto detail = errorDetailLabel_->sizeThatFits({width - 30, 0});
  const double detailWidth = std::min(detail.width, width - 30);
  errorDetailLabel_->setFrame({(width - detailWidth) / 2, errorTitleLabel_->frame().maxY() + 7,
                               detailWidth, detail.height});
  const auto change = fitting(changeButton_);
  // At least 44 high even when the title needs less, which leaves enough room to tap.
  changeButton_->setFrame({(width - change.width) / 2, errorDetailLabel_->frame().maxY() + 163,
                           change.width, std::max(change.height, 44.0)});
}

// --- Sends and the verification ---

void QKSMSOAuthViewController::showErrorPanel() {
  // Nothing in this class shows the form again afterwards; the way on from the panel is the switch
  // account button.
  backgroundView()->setHidden(true);
  errorView()->setHidden(false);
}

// Shared by the first send and the resends. The token from the reply replaces the stored one, so
// the next resend or verification goes out with the latest. The new layout is needed because the
// app name has changed the label's width.
void QKSMSOAuthViewController::takeSentCode(const Json& reply) {
  QKHUDHelper::showToastWithMessage(qk_stringValueForKey(reply, "message"));
  oauthTypeLabel()->setText(qk_stringValueForKey(reply, "app_name"));
  vantorToken_ = qk_stringValueForKey(reply, "vantor_token");
  _startCountDown();
  view()->setNeedsLayout();
}

// Sends the first code. Unlike a resend, it treats two statuses specially: 404 opens the error
// panel without a toast, and 403 still fills in the app name before the message is shown. After an
// error the countdown is not started, so the send button is left as it was.
void QKSMSOAuthViewController::_reloadData() {
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKSMSOAuthViewController> weak = sharedAs<QKSMSOAuthViewController>();
  userFacade()->userCaptcheSend(
      userSlug_, vantorToken_, [weak](const std::shared_ptr<HttpResponse>& response) {
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        // Points into the response, which the callback's parameter keeps alive until the handler
        // ends.
        const Json* reply = replyObject(response);
        if (response && response->errorInfo) {
          const std::string status = statusText(response);
          if (status == "404") {
            self->showErrorPanel();
            return;
          }
          // The name is taken only when the body is an object; either way the code goes on to the
          // toast below.
          if (status == "403" && reply) {
            self->oauthTypeLabel()->setText(qk_stringValueForKey(*reply, "app_name"));
            self->view()->setNeedsLayout();
          }
          QKHUDHelper::showToastWithMessage(response->errorInfo->message);
          return;
        }
        self->takeSentCode(reply ? *reply : Json::object());
      });
}

// Sends again with the current token, which the last successful send may have replaced. Any error
// is shown as a toast and leaves the form, the token and the countdown untouched.
void QKSMSOAuthViewController::handleSendButtonTaped() {
  endEditingInKeyWindow();
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKSMSOAuthViewController> weak = sharedAs<QKSMSOAuthViewController>();
  userFacade()->userCaptcheSend(
      userSlug_, vantorToken_, [weak](const std::shared_ptr<HttpResponse>& response) {
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (response && response->errorInfo) {
          QKHUDHelper::showToastWithMessage(response->errorInfo->message);
          return;
        }
        const Json* reply = replyObject(response);
        self->takeSentCode(reply ? *reply : Json::object());
      });
}

void QKSMSOAuthViewController::_startCountDown() {
  // A count that is already running is left alone, so it is not set back to its full length.
  if (sendCodeButton()->countState() != QKCountDownButtonCountStateCounting)
    sendCodeButton()->startCountDown();
}

void QKSMSOAuthViewController::loginButtonTaped() {
  endEditingInKeyWindow();
  QKHUDHelper::showHUDLoadingInView(view());
  auto self = sharedAs<QKSMSOAuthViewController>();  // held until the answer has run
  userFacade()->userCaptcheVerify(
      userSlug_, vantorToken_, smsCodeTextField()->text(),
      [self](bool success, const std::shared_ptr<ErrorInfo>& error,
             const std::shared_ptr<SessionResponse>& response) {
        QKHUDHelper::hideHUDLoadingInView(self->view());
        // Tested before the success flag, so a 404 always leads to the panel, whatever the flag
        // says.
        if (response && statusText(response) == "404") {
          self->showErrorPanel();
          return;
        }
        if (success) {
          self->_gotoHomePage();
          return;
        }
        // The error passed to the callback comes first, then the one carried by the response; with
        // neither, the toast is given no message.
        const auto& shown = error ? error : (response ? response->errorInfo : nullptr);
        QKHUDHelper::showToastWithMessage(shown ? shown->message : std::nullopt, self->view());
      });
}

// Replaces the window's root instead of pushing, so the login screens are no longer beneath the
// home page and cannot be returned to by going back.
void QKSMSOAuthViewController::_gotoHomePage() {
  auto& mediator = QKMediator::sharedInstance();
  mediator.navigator().replaceAppWindowRootViewControllerWithService(
      mediator.serviceWithProtocolString("QKHomeViewControllerProtocol"), false, false);
}

void QKSMSOAuthViewController::changeButtonTaped() {
  // Goes back one screen on the navigation stack, without animation; outside a navigation
  // controller nothing happens.
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(false);
}
