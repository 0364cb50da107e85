#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "account/login/QKLoginBaseViewController.h"
#include "account/login/QKLoginInputTableViewCell.h"
#include "account/login/QKLoginSignIn.h"
#include "app/config/QKCustom.h"
#include "app/framework/QKMServiceProtocol.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIButton.h"

class QKCustomConfig;

// The login screen, reached through the mediator by this name; callers set
// showLastLoginUser before showing it.
class QKUserLoginViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKUserLoginViewControllerProtocol)

 public:
  virtual bool showLastLoginUser() const = 0;
  virtual void setShowLastLoginUser(bool show) = 0;
};

// What both editions' login screens share: the user-name and password rows,
// the login button (enabled while both hold text), and the two
// notifications a login screen listens to from creation to release. The
// edition subclass is the screen that runs. Main thread only.
class QKUserLoginViewController : public QKLoginBaseTableViewController,
                                  public virtual QKUserLoginViewControllerProtocol,
                                  public QKCustomTypeObserver {
  QK_OBJECT(QKUserLoginViewController)

 public:
  static constexpr const char* kPasswordExpiredNotification =
      "kQKNotificationForLoginPasswordExpired";

  using LoginTypePicker = std::function<long(const std::shared_ptr<QKCustomConfig>& config)>;

  explicit QKUserLoginViewController(std::shared_ptr<const QKUserContext> context);
  ~QKUserLoginViewController() override;
  void initWithParams(const platform::Dictionary&) {}

  std::string currentVersion() const override { return "Default"; }
  bool showLastLoginUser() const override { return showLastLoginUser_; }
  void setShowLastLoginUser(bool show) override { showLastLoginUser_ = show; }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  // How this screen and the pages it opens sign in; set by its maker.
  QKLoginSignIn& signIn() { return signIn_; }
  const QKLoginSignIn& signIn() const { return signIn_; }

  const std::shared_ptr<QKLoginNameInputTableViewCell>& nameInputCell();
  const std::shared_ptr<QKLoginPasswordInputTableViewCell>& passInputCell();
  const std::shared_ptr<platform::UIButton>& loginButton();

  long type() const { return type_; }
  // The picker's answers come here; an edition's screen rebuilds itself.
  virtual void setType(long type) { type_ = type; }
  // Applied at once and again on every change of the customisation.
  void setQk_loginTypePicker(LoginTypePicker picker);
  void customTypeChanged() override;

 protected:
  void handleInputTextChanged();
  void handleNameInputTextChanged();
  virtual void handleSelectedUserName(const std::optional<std::string>&) {}
  virtual void loginButtonTaped() {}
  virtual void recievedLoginPasswordExpiredNotification(const platform::NSNotification&) {}
  virtual void didReceivedDomainDataReloadedNotification(const platform::NSNotification&) {}
  virtual void reloadTableView() {}
  // Typing at once goes to the account, or to the password once the account
  // is filled in; nothing when something else is being edited.
  void focusFirstEmptyField();

 private:
  std::shared_ptr<QKLoginNameInputTableViewCell> nameInputCell_;
  std::shared_ptr<QKLoginPasswordInputTableViewCell> passInputCell_;
  std::shared_ptr<platform::UIButton> loginButton_;
  long type_ = 0;
  bool showLastLoginUser_ = false;
  LoginTypePicker loginTypePicker_;
  QKLoginSignIn signIn_;
};
