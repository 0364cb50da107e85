#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "details/grants/QKAuthorisePrivilege.h"
#include "details/grants/QKAuthoriseProtocols.h"
#include "platform/foundation/Value.h"
#include "messages/web/QKWebView.h"
#include "ui/screens/QKBaseBackViewController.h"

// One section of the explanation page: a role's name and what it allows.
class QKAuthoriseIntroModel : public platform::Object {
  QK_OBJECT(QKAuthoriseIntroModel)

 public:
  std::string title;
  std::string intro;
  // The section's markup; both texts go in escaped, since a role's name can
  // come from the server.
  std::string htmlString() const;
};

// What each role of the chooser allows, as one page in a web view; the
// edition's subclass writes the line of a role. It asks no server.
class QKAuthoriseIntroViewController : public QKBaseBackViewController,
                                       public virtual QKAuthoriseIntroViewControllerProtocol {
  QK_OBJECT(QKAuthoriseIntroViewController)

 public:
  using Roles = std::vector<std::shared_ptr<QKAuthorisePrivilege>>;

  std::string currentVersion() const override { return "Default"; }
  void initWithParams(const platform::Dictionary&) {}
  void setListPrivileges(Roles roles) override { listPrivileges_ = std::move(roles); }
  void setTargetFileModelIsDir(bool isDir) override { targetFileModelIsDir_ = isDir; }

  const std::shared_ptr<QKWebView>& webView();
  std::vector<std::shared_ptr<QKAuthoriseIntroModel>> _authoriseIntroModelsWithPrivileges(
      const Roles& roles) const;
  // The whole page of these roles.
  std::string pageHTML() const;
  // The line of a role's allowed mask; "" here.
  virtual std::string _getIntroString(int64_t /*allowedMask*/) const { return ""; }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 protected:
  bool targetFileModelIsDir_ = false;

 private:
  Roles listPrivileges_;
  std::shared_ptr<QKWebView> webView_;
};

class QKAuthoriseIntroViewControllerVersionPublic : public QKAuthoriseIntroViewController {
  QK_OBJECT(QKAuthoriseIntroViewControllerVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
  std::string _getIntroString(int64_t allowedMask) const override;
};

class QKAuthoriseIntroViewControllerVersionPrivate : public QKAuthoriseIntroViewController {
  QK_OBJECT(QKAuthoriseIntroViewControllerVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }
  std::string _getIntroString(int64_t allowedMask) const override;
};
