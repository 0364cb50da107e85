/*
 * Declares the screen that edits one grant, with the controller serving as data source and
 * delegate of its own table. The opener supplies the grant, the file, the options to offer and the
 * block through setters, since initWithParams reads nothing. loadRoles is the step on which the
 * editions differ: VersionPublic overrides it and can append roles from a server reply, while
 * VersionPrivate keeps the base behaviour. Both work on the same listPrivileges_, which the base
 * exposes read-only to outside callers.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "details/grants/QKAuthorisePrivilege.h"
#include "details/grants/QKAuthoriseProtocols.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UITableView.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseBackViewController.h"
#include "ui/widgets/QKDetailTableViewCell.h"
#include "ui/widgets/QKSwitchTableViewCell.h"

// A declaration is enough here because the reply is only passed as a shared_ptr by reference; code
// that reads the reply needs the full type.
class HttpResponse;

// The privilege of one grant: a role, a custom privilege through the
// editor, and where offered whether sub-teams inherit it. It edits the
// opener's grant in place and hands it back after every change; the public
// cloud's subclass adds the enterprise space's own roles from the server.
class QKSetAuthoriseController : public QKBaseBackViewController,
                                 public platform::UITableViewDataSource,
                                 public platform::UITableViewDelegate,
                                 public virtual QKSetAuthoriseControllerProtocol,
                                 public virtual QKUserContextClient {
  QK_OBJECT(QKSetAuthoriseController)

 public:
  using Role = QKAuthorisePrivilege::Role;
  // These are table section indices. The inherit section has the highest one, so leaving it out
  // does not renumber the other two.
  static constexpr long kRoleSection = 0;
  static constexpr long kCustomSection = 1;
  static constexpr long kInheritSection = 2;

  std::string currentVersion() const override { return "Default"; }
  void initWithParams(const platform::Dictionary&) {}

  void setAgent_type(const std::string& type) override { agent_type_ = type; }
  void setAuthoriseModel(QKAuthoriseModel::Grant grant) override { authoriseModel_ = std::move(grant); }
  void setFileModel(std::shared_ptr<QKFileListModel> file) override { fileModel_ = std::move(file); }
  void setDisplayForbidenAccessOption(bool shown) override { displayForbidenAccessOption_ = shown; }
  void setDisplayInheritOption(bool shown) override { displayInheritOption_ = shown; }
  void setTargetFileModelIsDir(bool isDir) override { targetFileModelIsDir_ = isDir; }
  // One block is held at a time: setting another replaces the former one.
  void setDidSelectedAuthoriseBlock(AuthoriseBlock block) override {
    didSelectedAuthoriseBlock_ = std::move(block);
  }

  const QKAuthoriseModel::Grant& authoriseModel() const { return authoriseModel_; }
  const std::vector<Role>& listPrivileges() const { return listPrivileges_; }
  const std::string& customCellString() const { return customCellString_; }
  const std::shared_ptr<platform::UITableView>& setAuthoriseTableView();
  const std::shared_ptr<QKDetailTableViewCell>& customPrivilegeCell();
  const std::shared_ptr<QKSwitchTableViewCell>& authInheritCell();

  void authSettingIntro();
  void sure();
  void _handleCustomPrivilegeChangedWithDescription(const std::string& description,
                                                    const std::string& allowedMask,
                                                    const std::string& deniedMask);
  void chooseRoleAtRow(long row);
  void openCustomPrivilege();
  void inheritSwitched(bool on);

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  long numberOfSectionsInTableView(platform::UITableView&) override;
  long tableViewNumberOfRowsInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath&) override {
    // The same height for every row, so nothing is measured. With the header height of 10 below, a
    // section of three rows takes 10 + 3 * 50 = 160 points.
    return 50;
  }
  platform::CGFloat tableViewHeightForHeaderInSection(platform::UITableView&, long) override {
    return 10;
  }
  std::shared_ptr<platform::UIView> tableViewViewForHeaderInSection(platform::UITableView& table,
                                                                    long) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& path) override;

 protected:
  // Completes the role list and reloads the table.
  virtual void loadRoles();
  void handBack();

  std::shared_ptr<QKFileListModel> fileModel_;
  // Protected so that an edition's loadRoles can extend it. Appending may reallocate the vector,
  // so don't keep references to single roles from listPrivileges() across a load.
  std::vector<Role> listPrivileges_;

 private:
  void prepareData();
  std::string inheritText() const;

  std::string agent_type_;
  QKAuthoriseModel::Grant authoriseModel_;
  // Both options stay off unless the opener switches them on.
  bool displayForbidenAccessOption_ = false;
  bool displayInheritOption_ = false;
  bool targetFileModelIsDir_ = false;
  AuthoriseBlock didSelectedAuthoriseBlock_;
  std::string customCellString_;
  std::shared_ptr<platform::UITableView> table_;
  std::shared_ptr<QKDetailTableViewCell> customPrivilegeCell_;
  std::shared_ptr<QKSwitchTableViewCell> authInheritCell_;

 public:
  using QKUserContextClient::QKUserContextClient;
};

class QKSetAuthoriseControllerVersionPrivate : public QKSetAuthoriseController {
  QK_OBJECT(QKSetAuthoriseControllerVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }

 public:
  // QKUserContextClient is a virtual base, so the most derived class has to construct it itself.
  // The initialiser for it inside QKSetAuthoriseController is skipped here, which is why the
  // context is passed twice; a further subclass has to do the same.
  explicit QKSetAuthoriseControllerVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKSetAuthoriseController(context) {}
};

class QKSetAuthoriseControllerVersionPublic : public QKSetAuthoriseController {
  QK_OBJECT(QKSetAuthoriseControllerVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
  // The server's roles of the reply appended; any other reply changes nothing.
  void addServerRoles(const std::shared_ptr<HttpResponse>& reply);

 protected:
  // Runs in place of the base's version, so the base's part of the work happens only where this
  // override calls it.
  void loadRoles() override;

 public:
  // Names the virtual base for the same reason as the private edition's constructor.
  explicit QKSetAuthoriseControllerVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKSetAuthoriseController(context) {}
};
