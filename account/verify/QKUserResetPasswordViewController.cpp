/*
 * Lets a person replace an expired password on a table of three password cells with a submit
 * button below, shown either in its own navigation stack or pushed onto the caller's. Submit
 * checks the fields locally, then sends the old and new passwords with the token; success pushes a
 * further screen that reports back to this one as its delegate. Cancelling and returning after
 * success both leave through _closeViewControllerAnimated, and the delegate is told from its
 * completion. Callbacks hold the screen weakly.
 */
#include "account/verify/QKUserResetPasswordViewController.h"

#include "app/config/QKAppStyle.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "server/api/QKNetWork.h"
#include "transport/ErrorInfo.h"
#include "transport/HttpResponse.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKUserResetPasswordViewController, QKLoginBaseTableViewController);

namespace {

double resetScreenWidth() { return platform::UIScreen::mainScreen().bounds().size.width; }

std::shared_ptr<QKLoginPasswordInputTableViewCell> passwordCell(const char* placeholderKey) {
  auto cell = QKLoginInputTableViewCell::make<QKLoginPasswordInputTableViewCell>();
  cell->setPlaceHolder(QKUnity::getLocalizedString(placeholderKey));
  return cell;
}

}  // namespace

std::shared_ptr<QKUserResetPasswordViewController>
QKUserResetPasswordViewController::userResetPasswordViewControllerWithLoginKey(
    std::shared_ptr<const QKUserContext> context,
    const std::optional<std::string>& loginKey,
    const std::optional<std::string>& token) {
  return std::make_shared<QKUserResetPasswordViewController>(context, loginKey, token);
}

const std::shared_ptr<QKLoginPasswordInputTableViewCell>&
QKUserResetPasswordViewController::originPasswordTableViewCell() {
  // Made on first use and then kept. The table, the check and the request all go through this
  // getter, so they read the cell the person typed into.
  if (!originPasswordTableViewCell_) originPasswordTableViewCell_ = passwordCell("Please input origin password");
  return originPasswordTableViewCell_;
}

const std::shared_ptr<QKLoginPasswordInputTableViewCell>& QKUserResetPasswordViewController::passwordTableViewCell() {
  if (!passwordTableViewCell_) passwordTableViewCell_ = passwordCell("Reset password placeholder");
  return passwordTableViewCell_;
}

const std::shared_ptr<QKLoginPasswordInputTableViewCell>&
QKUserResetPasswordViewController::rePasswordTableViewCell() {
  // Shows the same placeholder as the new password above it; only the row order tells the two
  // apart.
  if (!rePasswordTableViewCell_) rePasswordTableViewCell_ = passwordCell("Reset password placeholder");
  return rePasswordTableViewCell_;
}

const std::shared_ptr<platform::UIButton>& QKUserResetPasswordViewController::submitButton() {
  if (submitButton_) return submitButton_;
  submitButton_ = QKAppStyle::loginStyleButtonWithTitle(QKUnity::getLocalizedString("Submit"));
  // The screen owns the button and the button owns this action, so a strong pointer here would
  // keep both alive for good.
  std::weak_ptr<QKUserResetPasswordViewController> weak = sharedAs<QKUserResetPasswordViewController>();
  submitButton_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->submitButtonTaped();
      },
      platform::UIControlEventTouchUpInside);
  return submitButton_;
}

std::shared_ptr<platform::UIView> QKUserResetPasswordViewController::headerView() {
  if (!header_) {
    header_ = QKTitleHeaderView::defaultHeaderView();
    header_->setTitle(QKUnity::getLocalizedString("Password settings"));
    header_->setSubTitle(QKUnity::getLocalizedString("Your password is expired, please reset it"));
  }
  return header_;
}

std::shared_ptr<platform::UIView> QKUserResetPasswordViewController::footerView() {
  if (!footer_) {
    // The height of 57 is the 13 points above the button plus its height of 44, both set in
    // placeSubViews.
    footer_ = std::make_shared<platform::UIView>(platform::CGRect{0, 0, resetScreenWidth(), 57});
    footer_->addSubview(submitButton());
  }
  return footer_;
}

std::shared_ptr<platform::UITableViewCell> QKUserResetPasswordViewController::cellForRowAtIndexPath(
    const platform::NSIndexPath& path) {
  switch (path.row) {
    case 0: return originPasswordTableViewCell();
    case 1: return passwordTableViewCell();
    case 2: return rePasswordTableViewCell();
    default: return nullptr;
  }
}

void QKUserResetPasswordViewController::placeSubViews() {
  QKLoginBaseTableViewController::placeSubViews();
  // Leaves 20 points on each side: a footer 375 wide gives a button of 335, and one narrower than
  // 40 gives zero instead of a negative width. Testing the member rather than calling footerView()
  // keeps layout from creating the footer.
  if (footer_) submitButton()->setFrame({20, 13, std::max(0.0, footer_->bounds().size.width - 40), 44});
}

void QKUserResetPasswordViewController::viewDidAppear(bool animated) {
  QKLoginBaseTableViewController::viewDidAppear(animated);
  keyboardHandler()->setType(0);
}

void QKUserResetPasswordViewController::presentFromViewController(
    const std::shared_ptr<platform::UIViewController>& from) {
  if (!from) return;
  fromViewController_ = from;
  // This screen becomes the bottom of the new stack, and _closeViewControllerAnimated relies on
  // that to recognise the presented form.
  auto navigation = std::make_shared<platform::UINavigationController>(sharedAs<platform::UIViewController>());
  std::weak_ptr<QKUserResetPasswordViewController> weak = sharedAs<QKUserResetPasswordViewController>();
  navigationItem()->setLeftBarButtonItem(std::make_shared<platform::UIBarButtonItem>(
      platform::UIImage::imageNamed("qk_nav_close_dark"), platform::UIBarButtonItemStyle::Plain,
      [weak](const std::shared_ptr<platform::UIBarButtonItem>&) {
        if (auto self = weak.lock()) self->cancelButtonTaped();
      }));
  // Presents from the caller's navigation controller when it has one, otherwise from the caller
  // itself.
  auto presenter = from->navigationController() ? std::static_pointer_cast<platform::UIViewController>(
                                                      from->navigationController())
                                                : from;
  presenter->presentViewController(navigation, true);
}

void QKUserResetPasswordViewController::pushFromViewController(
    const std::shared_ptr<platform::UIViewController>& from) {
  if (!from) return;
  fromViewController_ = from;
  // A caller without a navigation controller is remembered, but nothing is shown.
  if (auto navigation = from->navigationController()) {
    navigation->pushViewController(sharedAs<platform::UIViewController>(), true);
  }
}

void QKUserResetPasswordViewController::submitButtonTaped() {
  if (_canSubmitResetPassword()) _requestModifyPassword();
}

bool QKUserResetPasswordViewController::_canSubmitResetPassword() {
  const auto origin = originPasswordTableViewCell()->text();
  const auto password = passwordTableViewCell()->text();
  const auto again = rePasswordTableViewCell()->text();
  // Covers both a missing text and an empty one, so the values dereferenced below are sure to
  // exist. With several problems at once the empty field is reported first: "a", "b" and "" give
  // the empty message, not the mismatch. Spaces count as characters.
  auto empty = [](const std::optional<std::string>& text) { return !text || text->empty(); };
  if (empty(origin) || empty(password) || empty(again)) {
    QKHUDHelper::showToastWithMessage(QKUnity::getLocalizedString("password cannot be empty"), view());
    return false;
  }
  if (*password != *again) {
    QKHUDHelper::showToastWithMessage(
        QKUnity::getLocalizedString("Enter the password twice inconsistent, please re-enter"), view());
    return false;
  }
  return true;
}

void QKUserResetPasswordViewController::_requestModifyPassword() {
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKUserResetPasswordViewController> weak = sharedAs<QKUserResetPasswordViewController>();
  // The token given at creation goes along with the old password. If the screen has gone when the
  // answer comes, the callback does nothing.
  userFacade()->modifyPasswordWithOriginPassword(
      originPasswordTableViewCell()->text(), passwordTableViewCell()->text(), token_,
      [weak](bool success, const std::shared_ptr<HttpResponse>& response) {
        auto self = weak.lock();
        if (!self) return;
        // Hidden before the outcome is looked at, so the indicator goes away on failure and on
        // success alike.
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (!success) {
          // The response or its error may be missing; the toast call then gets no message instead
          // of a null being followed.
          QKHUDHelper::showToastWithMessage(
              response && response->errorInfo ? response->errorInfo->message : std::nullopt, self->view());
          return;
        }
        auto done =
            QKResetPasswordSuccessViewController::resetPasswordSuccessViewControllerWithLoginKey(
                self->userContext(), self->loginKey_);
        // This shared_ptr shares ownership with self but points at its delegate base, so a weak
        // pointer taken from it expires together with this screen.
        done->setDelegate(std::shared_ptr<QKResetPasswordSuccessViewControllerDelegate>(
            self, static_cast<QKResetPasswordSuccessViewControllerDelegate*>(self.get())));
        if (auto navigation = self->navigationController()) navigation->pushViewController(done, true);
      });
}

void QKUserResetPasswordViewController::cancelButtonTaped() {
  std::weak_ptr<QKUserResetPasswordViewController> weak = sharedAs<QKUserResetPasswordViewController>();
  // The delegate is told from the completion, after closing has been asked for, and only if both
  // this screen and the delegate still exist.
  _closeViewControllerAnimated(true, [weak] {
    auto self = weak.lock();
    if (!self) return;
    if (auto delegate = self->delegate_.lock()) delegate->didCanceledAtResetPasswordViewController(*self);
  });
}

void QKUserResetPasswordViewController::completeToReloginAtResetPasswordSuccessViewController(
    QKResetPasswordSuccessViewController&) {
  std::weak_ptr<QKUserResetPasswordViewController> weak = sharedAs<QKUserResetPasswordViewController>();
  _closeViewControllerAnimated(true, [weak] {
    auto self = weak.lock();
    if (!self) return;
    // Hands back the login key from creation, so the delegate knows which account to sign in
    // again.
    if (auto delegate = self->delegate_.lock()) delegate->resetPasswordViewController(*self, self->loginKey_);
  });
}

// Presented in its own stack: the whole stack goes; pushed: back to the
// screen that pushed it. Either way the success screen on top goes too.
void QKUserResetPasswordViewController::_closeViewControllerAnimated(bool animated,
                                                                     std::function<void()> completion) {
  auto navigation = navigationController();
  // Looks at the bottom of the stack, not the top, because the success screen may lie above this
  // one. A stack of reset and success is dismissed whole; one of login, reset and success pops
  // back to login.
  if (navigation && !navigation->viewControllers().empty() &&
      navigation->viewControllers().front().get() == this) {
    navigation->dismissViewControllerAnimated(animated, std::move(completion));
    return;
  }
  if (navigation && fromViewController_) (void)navigation->popToViewController(fromViewController_, animated);
  // The pop is given no completion, so it is called right away, without waiting for the animation.
  // It also runs when there is no navigation controller, so the delegate still hears of the close.
  if (completion) completion();
}
