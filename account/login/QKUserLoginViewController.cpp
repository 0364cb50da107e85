/*
 * Holds the shared logic of the login screen: it builds the two input rows and the login button on
 * first use and connects their events to handlers. Each text change recomputes whether the button
 * is enabled, and an emptied name also clears the password. The login type comes from a picker
 * function, asked when it is set and again when the customisation changes. Callbacks given to rows
 * and buttons hold the screen weakly, because the screen owns those views.
 */
#include "account/login/QKUserLoginViewController.h"

#include "account/login/QKLoginMoreHelper.h"
#include "app/config/QKAppStyle.h"
#include "app/config/QKCustomManager.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/runtime/ClassBuilder.h"
#include "server/api/QKDomainManager.h"

QK_PROTOCOL(QKUserLoginViewControllerProtocol, QKMServiceProtocol);
QK_CLASS(QKUserLoginViewController, QKLoginBaseTableViewController, QKUserLoginViewControllerProtocol)
    .method("initWithParams:", &QKUserLoginViewController::initWithParams)
    .method("setShowLastLoginUser:", &QKUserLoginViewController::setShowLastLoginUser);

// The handlers run on the posting (main) thread; the observations end in
// the destructor, so the screen itself is the key.
QKUserLoginViewController::QKUserLoginViewController(std::shared_ptr<const QKUserContext> context)
    : QKUserContextClient(context), QKLoginBaseTableViewController(context) {
  auto& center = platform::NSNotificationCenter::defaultCenter();
  center.addObserver(this, kPasswordExpiredNotification,
                     [this](const platform::NSNotification& note) {
                       // The handler is virtual and is looked up when the notification arrives, so
                       // a subclass's override runs although the base constructor registered it.
                       recievedLoginPasswordExpiredNotification(note);
                     });
  center.addObserver(this, QKDomainManager::kReloadDataNotification,
                     [this](const platform::NSNotification& note) {
                       didReceivedDomainDataReloadedNotification(note);
                     });
}

QKUserLoginViewController::~QKUserLoginViewController() {
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

void QKUserLoginViewController::viewDidLoad() {
  QKLoginBaseTableViewController::viewDidLoad();
  auto& more = QKLoginMoreHelper::shareInstance();
  // The flag works once: it is cleared after use, so the next login screen does not open the page
  // again. signIn_ is passed on here and so has to be set before the view loads.
  if (more.isFromLogout()) {
    more.openLoginMoreFromLoginPage(true, signIn_, userContext());
    more.setIsFromLogout(false);
  }
}

void QKUserLoginViewController::viewDidAppear(bool animated) {
  QKLoginBaseTableViewController::viewDidAppear(animated);
  keyboardHandler()->setType(2);
  // Done on appearing rather than on loading, as the method skips fields that are not in a window
  // yet.
  focusFirstEmptyField();
}

void QKUserLoginViewController::focusFirstEmptyField() {
  // A field being edited keeps the focus, but a first responder outside any window does not count.
  if (auto current = platform::UIView::currentFirstResponder(); current && current->window()) return;
  for (const auto& field : {nameInputCell()->inputTextField(), passInputCell()->inputTextField()}) {
    // The password field is hidden while the name list is open and is then passed over.
    if (!field->window() || field->isHidden()) continue;
    // With the name filled in and the password empty, the password field gets the focus; with both
    // filled, neither does.
    if (field->text().empty()) {
      (void)field->becomeFirstResponder();
      return;
    }
  }
}

// Creates the row on the first call and returns the same one afterwards, so the callbacks are
// attached once.
const std::shared_ptr<QKLoginNameInputTableViewCell>& QKUserLoginViewController::nameInputCell() {
  if (nameInputCell_) return nameInputCell_;
  nameInputCell_ = QKLoginInputTableViewCell::make<QKLoginNameInputTableViewCell>();
  nameInputCell_->setPlaceHolder(QKUnity::getLocalizedString("enter e-mail/phone number"));
  std::weak_ptr<QKUserLoginViewController> weak = sharedAs<QKUserLoginViewController>();
  nameInputCell_->setInputTextChangedBlock([weak](const std::optional<std::string>&) {
    if (auto self = weak.lock()) {
      // This order matters: clearing the name may clear the password, and the button state is then
      // worked out from the result.
      self->handleNameInputTextChanged();
      self->handleInputTextChanged();
    }
  });
  nameInputCell_->setSelectedUserNameBlock([weak](const std::string& name) {
    if (auto self = weak.lock()) self->handleSelectedUserName(name);
  });
  // The open list reaches down over the password field: the field's text
  // and placeholder would show half under it, so they wait for it to close.
  nameInputCell_->setUserListShownBlock([weak](bool shown) {
    if (auto self = weak.lock()) self->passInputCell()->inputTextField()->setHidden(shown);
  });
  return nameInputCell_;
}

const std::shared_ptr<QKLoginPasswordInputTableViewCell>& QKUserLoginViewController::passInputCell() {
  if (passInputCell_) return passInputCell_;
  passInputCell_ = QKLoginInputTableViewCell::make<QKLoginPasswordInputTableViewCell>();
  passInputCell_->setPlaceHolder(QKUnity::getLocalizedString("Please enter your password."));
  std::weak_ptr<QKUserLoginViewController> weak = sharedAs<QKUserLoginViewController>();
  passInputCell_->setInputTextChangedBlock([weak](const std::optional<std::string>&) {
    if (auto self = weak.lock()) self->handleInputTextChanged();
  });
  // The return key in the password field signs in as the login button does.
  passInputCell_->inputTextField()->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        auto self = weak.lock();
        // Sending the action directly does not check whether the button is enabled, so without
        // this test the return key would sign in with a field still empty.
        if (self && self->loginButton()->isEnabled())
          self->loginButton()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
      },
      platform::UIControlEventEditingDidEndOnExit);
  return passInputCell_;
}

const std::shared_ptr<platform::UIButton>& QKUserLoginViewController::loginButton() {
  if (loginButton_) return loginButton_;
  loginButton_ = QKAppStyle::loginStyleButtonWithTitle(QKUnity::getLocalizedString("Login with blank"));
  std::weak_ptr<QKUserLoginViewController> weak = sharedAs<QKUserLoginViewController>();
  loginButton_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->loginButtonTaped();
      },
      platform::UIControlEventTouchUpInside);
  return loginButton_;
}

// Missing and empty text count the same, so a name with no password leaves the button disabled.
// Spaces count as text.
void QKUserLoginViewController::handleInputTextChanged() {
  const auto name = nameInputCell()->text();
  const auto password = passInputCell()->text();
  loginButton()->setEnabled(name && !name->empty() && password && !password->empty());
}

// Reacts only to a name that has become empty; changing "user1" to "user2" keeps the password.
void QKUserLoginViewController::handleNameInputTextChanged() {
  const auto name = nameInputCell()->text();
  if (!name || name->empty()) passInputCell()->setText(std::nullopt);
}

void QKUserLoginViewController::setQk_loginTypePicker(LoginTypePicker picker) {
  loginTypePicker_ = std::move(picker);
  // An empty picker stops later updates but leaves the current type as it was.
  if (!loginTypePicker_) return;
  setType(loginTypePicker_(QKCustomManager::manager().customConfig()));
  qk_registCustomNotification(*this);
}

void QKUserLoginViewController::customTypeChanged() {
  // The picker can have been replaced by an empty one since the screen registered, and calling an
  // empty std::function throws.
  if (loginTypePicker_) setType(loginTypePicker_(QKCustomManager::manager().customConfig()));
}
