/*
 * Shows the signed-in user's current code with a countdown to the next one. Creation fixes the key
 * and the seconds left, and loading the view asks for the first code. The first success starts a
 * one-second timer, whose ticks count down and fetch a new code at the end of each window.
 * Closing, logging out and destruction all lead to _dispose, which stops the timer and the logout
 * observer. Callbacks hold the screen weakly, so none of them keeps it alive.
 */
#include "account/otp/QKDongTaiKouLingViewController.h"

#include <regex>

#include "account/otp/OTPGenerator.h"
#include "account/otp/TotpProvider.h"
#include "account/session/QKLoginModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationItem.h"

QK_CLASS(QKDongTaiKouLingViewController, QKBaseBackViewController);

using platform::CGRect;
using platform::UIColor;

namespace {

// The deployment's prefix, when the setting holds one of the right form.
std::optional<std::string> keyPrefix() {
  // A missing bundle, a missing setting, a value that is not a string and a malformed string all
  // give the same answer, nothing. "0123456789abcdef" passes; the same text in capitals, or one
  // digit short, does not.
  auto bundle = platform::NSBundle::mainBundle();
  if (!bundle) return std::nullopt;
  auto value = bundle->objectForInfoDictionaryKey(QKDongTaiKouLingViewController::kKeyPrefixInfoKey);
  if (!value || !value->is_string()) return std::nullopt;
  const std::string prefix = value->get<std::string>();
  static const std::regex form("^[0-9a-f]{16}$");
  if (!std::regex_match(prefix, form)) return std::nullopt;
  return prefix;
}

std::shared_ptr<platform::UILabel> label(double size, bool bold, const UIColor& colour) {
  auto made = std::make_shared<platform::UILabel>();
  made->setFont(bold ? platform::UIFont::boldSystemFontOfSize(size) : platform::UIFont::systemFontOfSize(size));
  made->setTextColor(colour);
  made->setTextAlignment(platform::NSTextAlignment::kCenter);
  return made;
}

}  // namespace

std::shared_ptr<QKDongTaiKouLingViewController> QKDongTaiKouLingViewController::create(
    std::optional<Date> date) {
  // Setup is a separate step because init takes a weak pointer to the screen, which needs a
  // shared_ptr that already owns it; a constructor could not do that.
  auto screen = std::make_shared<QKDongTaiKouLingViewController>();
  screen->init(date);
  return screen;
}

void QKDongTaiKouLingViewController::init(std::optional<Date> date) {
  date_ = date.value_or(OTPGenerator::now());
  // 64-bit seconds: no wrap in 2038.
  const int64_t since1970 = static_cast<int64_t>(TOTPGenerator::secondsSince1970(date_));
  // The result runs from 30 down to 1 and is never 0: at second 59 the remainder is 29 and one
  // second is left, while at second 60 a full 30 are left.
  seconds_ = static_cast<double>(kWindowSeconds - since1970 % kWindowSeconds);
  // The user id is read once, here, so the key stays the same for the life of the screen.
  userId_ = QKLoginModel::shardStance().userId;
  auto prefix = keyPrefix();
  // Without a user id or a well-formed prefix there is no key: the screen
  // shows its failure text.
  if (prefix && !qk_isEmptyWithString(userId_)) realKey_ = *prefix + "_" + *userId_;
  // A strong pointer in the handler would keep the screen alive for as long as it is registered,
  // and the destructor that unregisters it could not run.
  std::weak_ptr<QKDongTaiKouLingViewController> weak = sharedAs<QKDongTaiKouLingViewController>();
  platform::NSNotificationCenter::defaultCenter().addObserver(
      this, kLoginOutNotification, [weak](const platform::NSNotification&) {
        if (auto self = weak.lock()) self->recievedLogoutNotification();
      });
  observing_ = true;

  const UIColor text = UIColor::colorWithRed(40 / 255.0, 46 / 255.0, 61 / 255.0);
  const UIColor secondary = UIColor::colorWithRed(146 / 255.0, 156 / 255.0, 169 / 255.0);
  dynamicCodeLabel_ = label(16, false, secondary);
  otpCodeLabel_ = label(40, true, text);
  secondLabel_ = label(14, false, secondary);
  secondLabel_->setText("30s");
  messageLabel_ = label(14, false, secondary);
  messageLabel_->setNumberOfLines(0);
  // Hidden until a code exists, as the hint to type it in makes no sense beside the failure text.
  messageLabel_->setHidden(true);
}

// Covers a screen that is released without ever being dismissed.
QKDongTaiKouLingViewController::~QKDongTaiKouLingViewController() { _dispose(); }

void QKDongTaiKouLingViewController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  view()->setBackgroundColor(UIColor::whiteColor());
  std::weak_ptr<QKDongTaiKouLingViewController> weak = sharedAs<QKDongTaiKouLingViewController>();
  navigationItem()->setLeftBarButtonItem(barButtonWithImageNamed(kBackImageName, std::nullopt, 1, shared_from_this(), [weak] {
    if (auto self = weak.lock()) self->dismiss();
  }));
  setTitle(QKUnity::getLocalizedString("Vantor Halvex"));
  dynamicCodeLabel_->setText(QKUnity::getLocalizedString("Dynamic Code"));
  messageLabel_->setText(QKUnity::getLocalizedString("Please input this code on computer"));
  for (const auto& l : {dynamicCodeLabel_, otpCodeLabel_, secondLabel_, messageLabel_}) view()->addSubview(l);
  // Comes last because it fills in the code label and may start the timer, whose ticks write to
  // the labels.
  loadOTP();
}

void QKDongTaiKouLingViewController::viewDidLayoutSubviews() {
  const double width = view()->bounds().width();
  dynamicCodeLabel_->setFrame(CGRect(0, 80, width, 22));
  otpCodeLabel_->setFrame(CGRect(0, 118, width, 52));
  secondLabel_->setFrame(CGRect(0, 178, width, 20));
  // Inset by 30 on both sides, so a width of 320 leaves 260 for the hint.
  messageLabel_->setFrame(CGRect(30, 222, width - 60, 40));
}

void QKDongTaiKouLingViewController::showCode() {
  std::optional<std::string> code;
  if (realKey_) code = TotpProvider().getOtpCode(realKey_);
  otpCodeLabel_->setText(code.value_or(QKUnity::getLocalizedString("Failed to generate dynamic code")));
  // Without a code no timer is started, so a screen that has no key stays on its failure text. On
  // later calls, made from the tick at the end of a window, the timer already exists and only the
  // code label changes; a second timer would make the countdown run twice as fast.
  if (!code || clockTimer_) return;
  messageLabel_->setHidden(false);
  std::weak_ptr<QKDongTaiKouLingViewController> weak = sharedAs<QKDongTaiKouLingViewController>();
  clockTimer_ = platform::NSTimer::scheduledTimerWithTimeInterval(1, true, [weak](platform::NSTimer& timer) {
    if (auto self = weak.lock()) {
      self->doLoadOTP();
    } else {
      // The screen is gone, so the repeating timer ends itself.
      timer.invalidate();
    }
  });
}

void QKDongTaiKouLingViewController::loadOTP() { showCode(); }

void QKDongTaiKouLingViewController::doLoadOTP() {
  if (seconds_ > 0) seconds_ -= 1;
  // At 1 the tick reaches 0, resets to 30 and fetches the new code before the label is written, so
  // the label goes from "1s" to "30s" and does not show "0s".
  if (seconds_ <= 0) {
    seconds_ = kWindowSeconds;
    showCode();
  }
  secondLabel_->setText(std::to_string(static_cast<long>(seconds_)) + "s");
}

void QKDongTaiKouLingViewController::dismiss() { _dismissAnimated(true); }

// Logout closes the screen at once, while the back button animates.
void QKDongTaiKouLingViewController::recievedLogoutNotification() { _dismissAnimated(false); }

void QKDongTaiKouLingViewController::_dismissAnimated(bool animated) {
  std::weak_ptr<QKDongTaiKouLingViewController> weak = sharedAs<QKDongTaiKouLingViewController>();
  auto presenter = presentingViewController();
  // Runs after the dismissal has finished. If the screen has been destroyed by then, its
  // destructor has already done the cleanup.
  auto done = [weak] {
    if (auto self = weak.lock()) self->_dispose();
  };
  // With no presenter there is no dismissal to wait for, so the timer and observer are released
  // directly.
  if (!presenter) {
    done();
    return;
  }
  presenter->dismissViewControllerAnimated(animated, done);
}

// May run more than once, typically after a dismissal and again from the destructor. The timer
// pointer and the observing_ flag are cleared as each part is released, which makes a repeat call
// do nothing.
void QKDongTaiKouLingViewController::_dispose() {
  if (clockTimer_) {
    clockTimer_->invalidate();
    clockTimer_.reset();
  }
  if (observing_) {
    platform::NSNotificationCenter::defaultCenter().removeObserver(this);
    observing_ = false;
  }
}
