#include "details/grants/QKSetAuthoriseController.h"

#include "app/framework/QKMediator.h"
#include "details/grants/QKAuthoriseStyle.h"
#include "files/model/QKFileListModel.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKNumberHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "server/api/QKNetWork.h"
#include "ui/screens/QKDefaultTableViewCell.h"

QK_CLASS(QKSetAuthoriseController, QKBaseBackViewController, QKSetAuthoriseControllerProtocol)
    .method("initWithParams:", &QKSetAuthoriseController::initWithParams);
QK_CLASS(QKSetAuthoriseControllerVersionPrivate, QKSetAuthoriseController);
QK_CLASS(QKSetAuthoriseControllerVersionPublic, QKSetAuthoriseController);

using platform::NSIndexPath;
using platform::UIColor;

namespace set_authorise {
namespace {

// A role id as the grant keeps it: the text of its number.
std::string numberText(const std::string& text) {
  auto number = qk_numberWithString(text);
  return number ? qk_safeStringWithAnyValue(*number) : std::string();
}

void pushOnto(const std::shared_ptr<platform::UINavigationController>& navigation,
              const platform::ObjectPtr& service) {
  auto screen = std::dynamic_pointer_cast<platform::UIViewController>(service);
  if (navigation && screen) navigation->pushViewController(screen, true);
}

}  // namespace
}  // namespace set_authorise

using namespace set_authorise;
using namespace authorise_style;

const std::shared_ptr<platform::UITableView>& QKSetAuthoriseController::setAuthoriseTableView() {
  if (!table_) {
    table_ = std::make_shared<platform::UITableView>(platform::CGRect{},
                                                     platform::UITableViewStyle::Grouped);
    table_->setBackgroundColor(rgb(248, 248, 248));
    table_->setTableFooterView(std::make_shared<platform::UIView>());
    table_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
    table_->registerClassForCellReuseIdentifier<QKDefaultTableViewCell>(
        QKBaseTableViewCell::reuseIdentifierFor<QKDefaultTableViewCell>());
    table_->setDataSource(sharedAs<QKSetAuthoriseController>());
    table_->setDelegate(sharedAs<QKSetAuthoriseController>());
  }
  return table_;
}

const std::shared_ptr<QKDetailTableViewCell>& QKSetAuthoriseController::customPrivilegeCell() {
  if (!customPrivilegeCell_) {
    customPrivilegeCell_ = std::make_shared<QKDetailTableViewCell>();
    customPrivilegeCell_->setIconImageHidden(true);
  }
  return customPrivilegeCell_;
}

const std::shared_ptr<QKSwitchTableViewCell>& QKSetAuthoriseController::authInheritCell() {
  if (!authInheritCell_) {
    authInheritCell_ = std::make_shared<QKSwitchTableViewCell>();
    std::weak_ptr<QKSetAuthoriseController> weak = sharedAs<QKSetAuthoriseController>();
    authInheritCell_->setSwitchStateChangedBlock([weak](bool on) {
      if (auto self = weak.lock()) self->inheritSwitched(on);
    });
  }
  return authInheritCell_;
}

void QKSetAuthoriseController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  view()->addSubview(setAuthoriseTableView());
  std::weak_ptr<QKSetAuthoriseController> weak = sharedAs<QKSetAuthoriseController>();
  navigationItem()->setRightBarButtonItem(
      barButtonWithImageNamed("AuthoriseSet", std::nullopt, 1, shared_from_this(), [weak] {
        if (auto self = weak.lock()) self->authSettingIntro();
      }));
  setTitle(grantText("authorise setting"));
  prepareData();
}

void QKSetAuthoriseController::viewDidLayoutSubviews() {
  setAuthoriseTableView()->setFrame(view()->bounds());
}

void QKSetAuthoriseController::prepareData() {
  listPrivileges_ = QKAuthorisePrivilege::authorisePrivilegesForFileModelIsDir(
      targetFileModelIsDir_, displayForbidenAccessOption_);
  if (authoriseModel_ && authoriseModel_->isCustomPrivilegeGroup()) {
    std::vector<std::string> names;
    for (const auto& option :
         QKAuthorisePrivilegeOptionPackage::authorisePrivilegeOptionPackagesForFileModelIsDir(
             targetFileModelIsDir_, qk_integerValue(authoriseModel_->allowed_mask.value_or("")),
             qk_integerValue(authoriseModel_->denied_mask.value_or("")))) {
      if (names.size() == 3) break;
      if (option->status == QKAuthorisePrivilegeOptionPackage::kAllowed) {
        names.push_back(option->localizedOptionName());
      }
    }
    customCellString_ =
        QKAuthorisePrivilegeHelper::authorisePrivilegeReadableNameWithOptionNames(names, 3)
            .value_or("");
  }
  if (authoriseModel_) authInheritCell()->setSwitchOn(authoriseModel_->inheritsToSubteams());
  loadRoles();
}

void QKSetAuthoriseController::loadRoles() {
  setAuthoriseTableView()->reloadData();
}

std::string QKSetAuthoriseController::inheritText() const {
  return authInheritCell_ && authInheritCell_->isSwitchOn() ? "true" : "false";
}

void QKSetAuthoriseController::handBack() {
  if (didSelectedAuthoriseBlock_) didSelectedAuthoriseBlock_(authoriseModel_);
}

long QKSetAuthoriseController::numberOfSectionsInTableView(platform::UITableView&) {
  return displayInheritOption_ ? 3 : 2;
}

long QKSetAuthoriseController::tableViewNumberOfRowsInSection(platform::UITableView&, long section) {
  return section == kRoleSection ? static_cast<long>(listPrivileges_.size()) : 1;
}

std::shared_ptr<platform::UIView> QKSetAuthoriseController::tableViewViewForHeaderInSection(
    platform::UITableView& table,
    long) {
  auto header =
      std::make_shared<platform::UIView>(platform::CGRect{0, 0, table.bounds().size.width, 10});
  header->setBackgroundColor(rgb(248, 248, 248));
  return header;
}

std::shared_ptr<platform::UITableViewCell> QKSetAuthoriseController::tableViewCellForRowAtIndexPath(
    platform::UITableView& table,
    const NSIndexPath& path) {
  std::shared_ptr<platform::UITableViewCell> cell;
  if (path.section == kRoleSection) {
    auto row = std::dynamic_pointer_cast<QKDefaultTableViewCell>(table.dequeueReusableCellWithIdentifier(
        QKBaseTableViewCell::reuseIdentifierFor<QKDefaultTableViewCell>(), path));
    const auto& role = listPrivileges_.at(static_cast<size_t>(path.row));
    row->setTitle(role->localizedName());
    const bool chosen = authoriseModel_ &&
                        qk_integerValue(role->privilegeId) ==
                            qk_integerValue(authoriseModel_->privilege_id.value_or(""));
    row->setAccessoryType(chosen ? platform::UITableViewCellAccessoryType::Checkmark
                                 : platform::UITableViewCellAccessoryType::None);
    cell = row;
  } else if (path.section == kCustomSection) {
    customPrivilegeCell()->setTitle(grantText("auto_define"));
    customPrivilegeCell()->setContent(customCellString_);
    cell = customPrivilegeCell();
  } else {
    authInheritCell()->setTitle(grantText("allow inherit"));
    if (authoriseModel_) authInheritCell()->setSwitchOn(authoriseModel_->inheritsToSubteams());
    cell = authInheritCell();
  }
  qk_addLinesForCell(table, *cell, path, 15, lineColor());
  return cell;
}

void QKSetAuthoriseController::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                                const NSIndexPath& path) {
  if (path.section == kRoleSection) {
    table.deselectRowAtIndexPath(path, true);
    chooseRoleAtRow(path.row);
  } else if (path.section == kCustomSection) {
    openCustomPrivilege();
  }
}

void QKSetAuthoriseController::chooseRoleAtRow(long row) {
  if (!authoriseModel_ || row < 0 || row >= static_cast<long>(listPrivileges_.size())) return;
  const auto& role = listPrivileges_[static_cast<size_t>(row)];
  authoriseModel_->privilege_id = numberText(role->privilegeId);
  authoriseModel_->privilege_name = role->name;
  authoriseModel_->allowed_mask = role->allowedOptionsValue;
  authoriseModel_->denied_mask = role->deniedOptionsValue;
  authoriseModel_->is_subteam_inheritable = inheritText();
  setAuthoriseTableView()->reloadData();
  handBack();
}

void QKSetAuthoriseController::openCustomPrivilege() {
  if (!authoriseModel_) return;
  auto service = QKMediator::sharedInstance().service<QKCustomAuthoriseControllerProtocol>();
  if (!service) return;
  std::weak_ptr<QKSetAuthoriseController> weak = sharedAs<QKSetAuthoriseController>();
  service->setDidCustomPrivilegeSelectedBlock(
      [weak](const std::string& description, const std::string& allowed, const std::string& denied) {
        if (auto self = weak.lock())
          self->_handleCustomPrivilegeChangedWithDescription(description, allowed, denied);
      });
  service->setNeedSetDefaultValue(authoriseModel_->isCustomPrivilegeGroup());
  service->setTargetFileModelIsDir(targetFileModelIsDir_);
  const std::string allowed = authoriseModel_->allowed_mask.value_or("");
  const int64_t allowMask = allowed.empty() ? 0 : qk_integerValue(allowed);
  service->setAllowMask(allowMask >= 0 ? allowMask : 0);
  // The refusals of a custom grant stay when it is edited again.
  service->setDeniedMask(std::max<int64_t>(0, qk_integerValue(authoriseModel_->denied_mask.value_or(""))));
  pushOnto(navigationController(), std::dynamic_pointer_cast<platform::Object>(service));
}

void QKSetAuthoriseController::_handleCustomPrivilegeChangedWithDescription(
    const std::string& description,
    const std::string& allowedMask,
    const std::string& deniedMask) {
  if (!authoriseModel_) return;
  authoriseModel_->allowed_mask = allowedMask;
  authoriseModel_->denied_mask = deniedMask;
  authoriseModel_->privilege_id = "-1";
  authoriseModel_->privilege_name = QKAuthoriseModel::kCustomPrivilegeName;
  customCellString_ = description;
  authoriseModel_->is_subteam_inheritable = inheritText();
  setAuthoriseTableView()->reloadData();
  handBack();
}

void QKSetAuthoriseController::inheritSwitched(bool on) {
  if (!authoriseModel_) return;
  authoriseModel_->is_subteam_inheritable = on ? "true" : "false";
  handBack();
}

void QKSetAuthoriseController::sure() {
  handBack();
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void QKSetAuthoriseController::authSettingIntro() {
  auto service = QKMediator::sharedInstance().service<QKAuthoriseIntroViewControllerProtocol>();
  if (!service) return;
  service->setListPrivileges(listPrivileges_);
  service->setTargetFileModelIsDir(targetFileModelIsDir_);
  pushOnto(navigationController(), std::dynamic_pointer_cast<platform::Object>(service));
}

// The public cloud: the enterprise space's own roles ------------------------------------------

void QKSetAuthoriseControllerVersionPublic::loadRoles() {
  if (!fileModel_ || fileModel_->pathType != "ent") return QKSetAuthoriseController::loadRoles();
  std::weak_ptr<QKSetAuthoriseControllerVersionPublic> weak =
      sharedAs<QKSetAuthoriseControllerVersionPublic>();
  userFacade()->listPrivilegeOffset(
      std::string(), std::string("200"), [weak](const std::shared_ptr<HttpResponse>& reply) {
        if (auto self = weak.lock()) self->addServerRoles(reply);
      });
}

void QKSetAuthoriseControllerVersionPublic::addServerRoles(const std::shared_ptr<HttpResponse>& reply) {
  if (!reply || reply->errorInfo || !reply->responseObject || !reply->responseObject->is_object()) {
    return;
  }
  auto content = reply->responseObject->find("content");
  if (content == reply->responseObject->end() || !content->is_array()) return;
  for (const Json& item : *content) {
    if (!item.is_object()) continue;
    auto role = std::make_shared<QKAuthorisePrivilege>();
    role->name = qk_safeStringWithAnyValue(item.value("name", Json()));
    role->allowedOptions = qk_integerValue(qk_safeStringWithAnyValue(item.value("allowed_mask", Json())));
    role->deniedOptions = qk_integerValue(qk_safeStringWithAnyValue(item.value("denied_mask", Json())));
    role->privilegeId = qk_safeStringWithAnyValue(item.value("id", Json()));
    // Unset masks: the server's role names its own.
    role->allowedOptionsValue.reset();
    listPrivileges_.push_back(role);
  }
  setAuthoriseTableView()->reloadData();
}
