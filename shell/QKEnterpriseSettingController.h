#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/login/QKLoginBaseViewController.h"
#include "account/login/QKLoginSignIn.h"
#include "app/framework/QKMServiceProtocol.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseTableViewCell.h"
#include "ui/widgets/QKSwitchTableViewCell.h"

// The enterprise settings, reached through the mediator by this name.
class QKEnterpriseSettingControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKEnterpriseSettingControllerProtocol)
};
class QKEnterpriseSettingControllerProtocolVersionPrivate
    : public virtual QKEnterpriseSettingControllerProtocol {
  QK_PROTOCOL_NAME(QKEnterpriseSettingControllerProtocolVersionPrivate)
};

class QKEnterpriseSettingControllerProtocolVersionPublic
    : public virtual QKEnterpriseSettingControllerProtocol {
  QK_PROTOCOL_NAME(QKEnterpriseSettingControllerProtocolVersionPublic)
};

// The screen's title strip: a bold title over a hairline.
class QKEnterpriseSettingTitileView : public platform::UIView, public virtual QKUserContextClient {
  QK_OBJECT(QKEnterpriseSettingTitileView)

 public:
  explicit QKEnterpriseSettingTitileView(std::shared_ptr<const QKUserContext> context);
  static std::shared_ptr<QKEnterpriseSettingTitileView> defaultHeaderView(
      std::shared_ptr<const QKUserContext> context);
  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  const std::string& title() const { return titleLabel_->text(); }
  void setTitle(std::string title) { titleLabel_->setText(std::move(title)); }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UILabel> titleLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UIView> lineView_ = std::make_shared<platform::UIView>();
};

// A row with a title and a text field.
class QKEnterpriseEditCell : public QKBaseTableViewCell, public virtual QKUserContextClient {
  QK_OBJECT(QKEnterpriseEditCell)

 public:
  explicit QKEnterpriseEditCell(std::shared_ptr<const QKUserContext> context);
  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::UITextField>& textField() const { return textField_; }
  std::string title() const { return titleLabel_->text(); }
  void setTitle(std::string title) { titleLabel_->setText(std::move(title)); }
  std::string text() const { return textField_->text(); }
  void setText(std::string text) { textField_->setText(std::move(text)); }
  void setPlaceHolder(std::string placeholder) { textField_->setPlaceholder(std::move(placeholder)); }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UILabel> titleLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UITextField> textField_;
};

// Where a user who is not signed in names the server. The edition subclass
// does the confirming. Main thread only.
class QKEnterpriseSettingController : public QKLoginBaseTableViewController,
                                      public virtual QKEnterpriseSettingControllerProtocol,
                                      public virtual QKUserContextClient {
  QK_OBJECT(QKEnterpriseSettingController)

 public:
  static constexpr const char* kAddressPlaceholder = "Example:http://192.168.0.10:8080";

  void initWithParams(const platform::Dictionary&) {}
  std::string currentVersion() const override { return "Default"; }
  const std::shared_ptr<platform::UIBarButtonItem>& confirmBarItem();
  virtual void confirmBarButtonTaped() {}
  std::shared_ptr<platform::UIView> headerView() override;
  // How the sign-on pages it opens sign in; set by its maker.
  QKLoginSignIn& signIn() { return signIn_; }

 protected:
  void prepare() override;

 private:
  std::shared_ptr<platform::UIBarButtonItem> confirmBarItem_;
  QKLoginSignIn signIn_;

 public:
  explicit QKEnterpriseSettingController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKLoginBaseTableViewController(context) {}
};

// The private deployment's: one address row, typed or read from a QR code;
// confirming stores it, points the facade at it and asks the server for its
// extra login methods.
class QKEnterpriseSettingControllerVersionPrivate
    : public QKEnterpriseSettingController,
      public virtual QKEnterpriseSettingControllerProtocolVersionPrivate {
  QK_OBJECT(QKEnterpriseSettingControllerVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }
  const std::shared_ptr<QKEnterpriseEditCell>& serverAddressCell();
  const std::shared_ptr<platform::UIBarButtonItem>& scanButtonItem();

  void confirmBarButtonTaped() override;
  void scanButtonTaped();
  void _handleScanedCode(const std::optional<std::string>& text);

  // Whether the text names an http or https server with a host.
  static bool isServerAddress(const std::string& address);

 protected:
  void prepare() override;
  long numberOfRowsInSection(long) override { return 1; }
  std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(
      const platform::NSIndexPath&) override {
    return serverAddressCell();
  }
  platform::CGFloat heightForRowAtIndexPath(const platform::NSIndexPath&) override { return 58; }

 private:
  std::shared_ptr<QKEnterpriseEditCell> serverAddressCell_;
  std::shared_ptr<platform::UIBarButtonItem> scanButtonItem_;

 public:
  explicit QKEnterpriseSettingControllerVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKEnterpriseSettingController(context) {}
};

// The public cloud's: an enterprise switch with the enterprise's login
// address and code; confirming looks the code up and leads to the
// enterprise's sign-on page or back to the login screen.
class QKEnterpriseSettingControllerVersionPublic
    : public QKEnterpriseSettingController,
      public virtual QKEnterpriseSettingControllerProtocolVersionPublic {
  QK_OBJECT(QKEnterpriseSettingControllerVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
  const std::shared_ptr<QKSwitchTableViewCell>& enterpriseSettingEnableCell();
  const std::shared_ptr<QKEnterpriseEditCell>& enterpriseHostCell();
  const std::shared_ptr<QKEnterpriseEditCell>& enterpriseCodeCell();
  const std::vector<std::shared_ptr<platform::UITableViewCell>>& enterpriseCells() const {
    return enterpriseCells_;
  }

  void confirmBarButtonTaped() override;

 protected:
  void prepare() override;
  long numberOfRowsInSection(long) override { return static_cast<long>(enterpriseCells_.size()); }
  std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(
      const platform::NSIndexPath& path) override;
  platform::CGFloat heightForRowAtIndexPath(const platform::NSIndexPath&) override { return 58; }

 private:
  void _setCustomSetting();
  void _showRows(bool enabled);
  void _getCustomEnterprisePage();
  void _goLogPage();

  std::shared_ptr<QKSwitchTableViewCell> enterpriseSettingEnableCell_;
  std::shared_ptr<QKEnterpriseEditCell> enterpriseHostCell_, enterpriseCodeCell_;
  std::vector<std::shared_ptr<platform::UITableViewCell>> enterpriseCells_;

 public:
  explicit QKEnterpriseSettingControllerVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKEnterpriseSettingController(context) {}
};
