#include "details/grants/QKAuthoriseSearchController.h"

#include <algorithm>

#include "account/session/QKLoginModel.h"
#include "app/framework/QKMediator.h"
#include "comments/model/QKComment.h"
#include "details/grants/QKAuthorisePrivilege.h"
#include "details/grants/QKAuthoriseStyle.h"
#include "files/model/QKFileListModel.h"
#include "foundation/ui/QKAlertHelper.h"
#include "foundation/values/QKNumberHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "server/api/QKNetWork.h"
#include "ui/screens/QKHUDHelper.h"
#include "ui/screens/QKKeyboardManager.h"

QK_CLASS(QKAuthoriseSearchController,
         QKBaseBackViewController,
         QKAuthoriseSearchControllerProtocol)
    .method("initWithParams:", &QKAuthoriseSearchController::initWithParams);

using platform::NSIndexPath;
using platform::UIColor;
using platform::UIFont;
using namespace authorise_style;

namespace authorise_search {
namespace {

constexpr double kPrivilegeRowHeight = 50;
constexpr double kInputHeight = 90;
const std::string kTokenSpaceText = "\u2005";

std::u16string utf16(const std::string& text) {
  return qk_utf8ToUTF16(text);
}

}  // namespace
}  // namespace authorise_search

using namespace authorise_search;

QKAuthoriseSearchController::~QKAuthoriseSearchController() {
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

void QKAuthoriseSearchController::initWithParams(const platform::Dictionary&) {
  auto& center = platform::NSNotificationCenter::defaultCenter();
  // Held weakly: the registration goes with the screen.
  std::weak_ptr<QKAuthoriseSearchController> weak;
  try {
    weak = sharedAs<QKAuthoriseSearchController>();
  } catch (const std::bad_weak_ptr&) {
    return;
  }
  center.addObserver(this, platform::UIKeyboardWillShowNotification,
                     [weak](const platform::NSNotification& notification) {
                       if (auto self = weak.lock()) self->handleKeyboardWillShow(notification);
                     });
  center.addObserver(this, platform::UIKeyboardWillHideNotification,
                     [weak](const platform::NSNotification& notification) {
                       if (auto self = weak.lock()) self->handleKeyboardWillHide(notification);
                     });
}

std::string QKAuthoriseSearchController::displayNameOf(const QKAuthoriseModel& grant) {
  if (grant.agent_type == "user") return grant.user_name.value_or("");
  if (grant.agent_type == "team" || grant.agent_type == "all") return grant.name.value_or("");
  return "";
}

const QKAuthoriseModel::Grant& QKAuthoriseSearchController::allUserModel() {
  if (!allUserModel_) {
    allUserModel_ = std::make_shared<QKAuthoriseModel>();
    allUserModel_->agent_id = userLoginRecord().accountId.value_or("");
    allUserModel_->agent_type = "all";
    allUserModel_->agent_name = grantText(QKAuthoriseModel::kAllUserKey);
    allUserModel_->name = grantText(QKAuthoriseModel::kAllUserKey);
  }
  return allUserModel_;
}

void QKAuthoriseSearchController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  local_ = 0;
  setTitle(grantText("add authorise"));
  view()->setBackgroundColor(rgb(248, 248, 248));
  std::weak_ptr<QKAuthoriseSearchController> weak = sharedAs<QKAuthoriseSearchController>();
  navigationItem()->setLeftBarButtonItem(
      barButtonWithImageNamed("", grantText("cancel"), 2, shared_from_this(), [weak] {
        if (auto self = weak.lock()) self->cancel();
      }));
  navigationItem()->setRightBarButtonItem(
      barButtonWithImageNamed("", grantText("determine"), 2, shared_from_this(), [weak] {
        if (auto self = weak.lock()) self->sure();
      }));
  selectUserArr_.clear();
  selectUserNameArr_.clear();

  auto role = QKAuthorisePrivilege::defaultAuthorisePrirvilegeWithGroupType(1);
  authoriseModel_ = std::make_shared<QKAuthoriseModel>();
  auto number = qk_numberWithString(role->privilegeId);
  authoriseModel_->privilege_id = number ? qk_safeStringWithAnyValue(*number) : std::string();
  authoriseModel_->privilege_name = role->name;
  authoriseModel_->allowed_mask = role->allowedOptionsValue;
  authoriseModel_->denied_mask = role->deniedOptionsValue;

  authoriseButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  authoriseButton_->setBackgroundColor(UIColor::whiteColor());
  authoriseButton_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->setAuthorise();
      },
      platform::UIControlEventTouchUpInside);
  authTitleLabel_ = std::make_shared<platform::UILabel>();
  authTitleLabel_->setText(grantText("authorise setting"));
  authTitleLabel_->setFont(UIFont::systemFontOfSize(16));
  authTitleLabel_->setTextColor(rgb(40, 46, 61));
  authTitleLabel_->setUserInteractionEnabled(false);
  authoriseLabel_ = std::make_shared<platform::UILabel>();
  authoriseLabel_->setText(grantText(authoriseModel_->privilege_name.value_or("").c_str()));
  authoriseLabel_->setFont(UIFont::systemFontOfSize(16));
  authoriseLabel_->setTextColor(rgb(146, 156, 169));
  authoriseLabel_->setTextAlignment(platform::NSTextAlignment::kRight);
  authoriseLabel_->setUserInteractionEnabled(false);
  authoriseButton_->addSubview(authTitleLabel_);
  authoriseButton_->addSubview(authoriseLabel_);
  view()->addSubview(authoriseButton_);
  setupTextView();

  table_ = std::make_shared<platform::UITableView>(platform::CGRect{},
                                                   platform::UITableViewStyle::Plain);
  table_->setHidden(true);
  table_->setTableFooterView(std::make_shared<platform::UIView>());
  table_->setSeparatorInset({0, 0, 0, 0});
  table_->setDataSource(sharedAs<QKAuthoriseSearchController>());
  table_->setDelegate(sharedAs<QKAuthoriseSearchController>());
  view()->addSubview(table_);
  resetTableViewFrame(0);
}

void QKAuthoriseSearchController::setupTextView() {
  userTextView_ = std::make_shared<QKPlaceHolderTextView>();
  userTextView_->setPlaceholder(grantText("input account/user name/team name/email to add authorise"));
  userTextView_->setPlaceholderColor(rgb(198, 198, 204));
  userTextView_->setTextContainerInset({0, 0, 0, 0});
  userTextView_->setFont(UIFont::systemFontOfSize(16));
  userTextView_->setDelegate(sharedAs<QKAuthoriseSearchController>());
  view()->addSubview(userTextView_);
}

void QKAuthoriseSearchController::viewDidAppear(bool animated) {
  QKBaseBackViewController::viewDidAppear(animated);
  if (!userTextView_->isFirstResponder()) (void)userTextView_->becomeFirstResponder();
}

void QKAuthoriseSearchController::viewDidLayoutSubviews() {
  const double width = view()->bounds().size.width;
  authoriseButton_->setFrame({0, 10, width, kPrivilegeRowHeight});
  authTitleLabel_->setFrame({15, 0, width / 2 - 15, kPrivilegeRowHeight});
  authoriseLabel_->setFrame({width / 2, 0, width / 2 - 15, kPrivilegeRowHeight});
  userTextView_->setFrame({15, 10 + kPrivilegeRowHeight + 10, width - 30, kInputHeight});
  resetTableViewFrame(keyboardHeight_);
}

void QKAuthoriseSearchController::resetTableViewFrame(double keyboardHeight) {
  keyboardHeight_ = keyboardHeight;
  if (!table_ || !userTextView_) return;
  const auto bounds = view()->bounds();
  const double top = userTextView_->frame().origin.y + userTextView_->frame().size.height + 5;
  const platform::CGRect frame{0, top, bounds.size.width,
                               std::max(0.0, bounds.size.height - keyboardHeight - top)};
  auto table = table_;
  platform::UIView::animateWithDuration(0.4, [table, frame] { table->setFrame(frame); }, nullptr);
}

void QKAuthoriseSearchController::handleKeyboardWillShow(const platform::NSNotification& notification) {
  resetTableViewFrame(QKKeyboardInfo(notification).endFrame.size.height);
}

void QKAuthoriseSearchController::handleKeyboardWillHide(const platform::NSNotification&) {
  if (table_) table_->setHidden(true);
  resetTableViewFrame(0);
}

std::string QKAuthoriseSearchController::inputText() const {
  return userTextView_ ? userTextView_->text() : std::string();
}

// Searching ---------------------------------------------------------------------------------

void QKAuthoriseSearchController::reqUserWithKeyword(const std::string& input) {
  const std::u16string units = utf16(input);
  const std::string keyword = qk_utf16ToUTF8(units.substr(std::min(local_, units.size())));
  std::weak_ptr<QKAuthoriseSearchController> weak = sharedAs<QKAuthoriseSearchController>();
  userFacade()->userTeamSearch(
      keyword, std::string("15"), std::nullopt, std::string("all"),
      [weak, input, keyword](const std::shared_ptr<HttpResponse>& reply) {
        if (auto self = weak.lock()) self->applyReply(input, keyword, reply);
      });
}

void QKAuthoriseSearchController::applyReply(const std::string& sentText,
                                             const std::string& keyword,
                                             const std::shared_ptr<HttpResponse>& reply) {
  if (!reply || !reply->response) return;
  // A reply asked before a grantee was added or removed is of another input.
  const std::u16string sent = utf16(sentText);
  if (sent.size() < local_ || qk_utf16ToUTF8(sent.substr(local_)) != keyword) return;
  dataMutArr_ = QKAuthoriseModel::responseToSearchArr(reply->response).value_or(QKAuthoriseModel::Grants{});
  if (keyword.empty()) dataMutArr_.insert(dataMutArr_.begin(), allUserModel());
  table_->reloadData();
  table_->setHidden(false);
}

bool QKAuthoriseSearchController::textViewShouldBeginEditing(platform::UITextView&) {
  reqUserWithKeyword(inputText());
  return true;
}

void QKAuthoriseSearchController::textViewDidChange(platform::UITextView&) {
  reqUserWithKeyword(inputText());
}

bool QKAuthoriseSearchController::textViewShouldChangeTextInRangeReplacementText(
    platform::UITextView& view,
    platform::NSRange,
    const std::string& replacement) {
  if (replacement == "\n") {
    view.endEditing(true);
    return false;
  }
  const std::u16string units = utf16(view.text());
  const auto selection = view.selectedRange();
  if (selection.location + selection.length != units.size()) return false;
  if (!replacement.empty()) return true;
  if (units.empty()) return false;
  if (units.back() == kTokenSpace && !selectUserArr_.empty()) {
    const size_t removed = qk_utf16Length(selectUserNameArr_.back());
    selectUserArr_.pop_back();
    selectUserNameArr_.pop_back();
    if (selectUserArr_.empty()) {
      local_ = 0;
      setAttStr("");
      reqUserWithKeyword("");
    } else {
      local_ -= std::min(local_, removed + 2);
      setAttStr(tokenText());
    }
    return false;
  }
  return true;
}

std::string QKAuthoriseSearchController::tokenText() const {
  if (selectUserNameArr_.empty()) return "";
  std::string text = kTokenSpaceText;
  for (const auto& name : selectUserNameArr_) text += name + ";" + kTokenSpaceText;
  return text;
}

void QKAuthoriseSearchController::setTextUser(const std::string& name) {
  selectUserNameArr_.push_back(name);
  const std::u16string units = utf16(inputText());
  std::string text;
  if (!units.empty() && units[0] == kTokenSpace) {
    text = qk_utf16ToUTF8(units.substr(0, std::min(local_, units.size()))) + name + ";" +
           kTokenSpaceText;
  } else {
    text = kTokenSpaceText + name + ";" + kTokenSpaceText;
  }
  local_ = qk_utf16Length(text);
  setAttStr(text);
}

void QKAuthoriseSearchController::setAttStr(const std::string& text) {
  auto attributed = platform::NSMutableAttributedString::make(text);
  const size_t length = attributed->length();
  platform::NSAttributes font;
  font.font = UIFont::systemFontOfSize(16);
  attributed->addAttributes(font, {0, length});
  if (local_ > 0 && local_ <= length) {
    platform::NSAttributes blue;
    blue.foregroundColor = rgb(0, 122, 255);
    attributed->addAttributes(blue, {0, local_ - 1});
    platform::NSAttributes black;
    black.foregroundColor = UIColor::blackColor();
    attributed->addAttributes(black, {local_ - 1, 1});
  }
  userTextView_->setAttributedText(attributed);
  userTextView_->setSelectedRange({length, 0});
  userTextView_->textChanged();
}

bool QKAuthoriseSearchController::_containsAuthoriseModel(const QKAuthoriseModel::Grant& hit) const {
  if (!hit) return false;
  return std::any_of(selectUserArr_.begin(), selectUserArr_.end(),
                     [&](const auto& chosen) { return chosen->isEqualTo(*hit); });
}

// The hit list ---------------------------------------------------------------------------------

long QKAuthoriseSearchController::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return dataMutArr_.empty() ? 1 : static_cast<long>(dataMutArr_.size());
}

std::shared_ptr<platform::UITableViewCell> QKAuthoriseSearchController::tableViewCellForRowAtIndexPath(
    platform::UITableView& table,
    const NSIndexPath& path) {
  if (dataMutArr_.empty()) {
    auto cell = table.dequeueReusableCellWithIdentifier("QKAuthoriseSearchEmptyCell");
    if (!cell) {
      cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default,
                                                         "QKAuthoriseSearchEmptyCell");
      cell->setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
      cell->textLabel()->setTextAlignment(platform::NSTextAlignment::kCenter);
      cell->textLabel()->setTextColor(rgb(85, 85, 85));
    }
    cell->textLabel()->setText(grantText("no team or user"));
    return cell;
  }
  auto cell = table.dequeueReusableCellWithIdentifier("QKAuthoriseSearchCell");
  if (!cell) {
    cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Subtitle,
                                                       "QKAuthoriseSearchCell");
  }
  const auto& hit = dataMutArr_.at(static_cast<size_t>(path.row));
  const std::string name = displayNameOf(*hit);
  showProfileBadge(*cell, *hit, name);
  std::string title = name;
  std::string detail;
  if (hit->agent_type == "team") {
    title = hit->name.value_or("") + " (" + hit->member_used.value_or("") + ")";
  } else if (hit->agent_type == "user") {
    detail = hit->email.value_or("");
  }
  cell->textLabel()->setText(title);
  cell->detailTextLabel()->setText(detail);
  const bool chosen = _containsAuthoriseModel(hit);
  const UIColor shade = chosen ? rgb(146, 156, 169) : rgb(40, 46, 61);
  cell->textLabel()->setTextColor(shade);
  cell->detailTextLabel()->setTextColor(shade);
  cell->setSelectionStyle(chosen ? platform::UITableViewCellSelectionStyle::None
                                 : platform::UITableViewCellSelectionStyle::Default);
  return cell;
}

void QKAuthoriseSearchController::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                                  const NSIndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  endEditingOnKeyWindow();
  chooseHitAtRow(path.row);
}

void QKAuthoriseSearchController::chooseHitAtRow(long row) {
  if (row < 0 || row >= static_cast<long>(dataMutArr_.size())) return;
  const auto hit = dataMutArr_[static_cast<size_t>(row)];
  if (hit->agent_type == "user" && qk_isSignedInUserId(hit->agent_id.value_or(""))) {
    QKHUDHelper::showToastWithMessage(grantText("Cannot add their own"), view());
    return;
  }
  if (_containsAuthoriseModel(hit)) return;
  const std::string name = displayNameOf(*hit);
  // A hit of an unknown kind has no name to show as a token.
  if (hit->agent_type != "user" && hit->agent_type != "team" && hit->agent_type != "all") return;
  selectUserArr_.push_back(hit);
  setTextUser(name);
  table_->reloadData();
}

// The privilege and the hand-back ------------------------------------------------------------------

void QKAuthoriseSearchController::setAuthorise() {
  if (selectUserArr_.empty()) return;
  bool forbidden = false;
  bool inherit = false;
  QKAuthorisePrivilegeHelper::canDisplayForbidenOption(&forbidden, &inherit, selectUserArr_);
  auto chooser = QKMediator::sharedInstance().service<QKSetAuthoriseControllerProtocol>();
  if (!chooser) return;
  chooser->setAuthoriseModel(authoriseModel_);
  chooser->setTargetFileModelIsDir(targetFileModel_ && targetFileModel_->isDir);
  chooser->setDisplayInheritOption(inherit);
  chooser->setDisplayForbidenAccessOption(forbidden);
  std::weak_ptr<QKAuthoriseSearchController> weak = sharedAs<QKAuthoriseSearchController>();
  chooser->setDidSelectedAuthoriseBlock([weak](const QKAuthoriseModel::Grant& grant) {
    if (auto self = weak.lock()) self->setNewAuthorise(grant);
  });
  auto screen = std::dynamic_pointer_cast<platform::UIViewController>(chooser);
  if (auto navigation = navigationController(); navigation && screen) {
    navigation->pushViewController(screen, true);
  }
}

void QKAuthoriseSearchController::setNewAuthorise(const QKAuthoriseModel::Grant& grant) {
  if (!grant) return;
  authoriseModel_ = grant;
  authoriseLabel_->setText(
      QKUnity::getLocalizedString(authoriseModel_->privilege_name.value_or("")));
}

void QKAuthoriseSearchController::sure() {
  addUserArray_.clear();
  for (const auto& grantee : selectUserArr_) {
    grantee->privilege_id = authoriseModel_->privilege_id;
    grantee->allowed_mask = authoriseModel_->allowed_mask;
    grantee->denied_mask = authoriseModel_->denied_mask;
    grantee->privilege_name = authoriseModel_->privilege_name;
    grantee->is_subteam_inheritable = authoriseModel_->is_subteam_inheritable;
    grantee->agent_name = displayNameOf(*grantee);
    addUserArray_.push_back(grantee);
  }
  const bool forbidden = qk_integerValue(authoriseModel_->privilege_id.value_or("")) == 1000;
  const bool groups = std::any_of(addUserArray_.begin(), addUserArray_.end(), [](const auto& grantee) {
    return grantee->agent_type == "team" || grantee->agent_type == "all";
  });
  if (!forbidden || !groups) {
    newUserAuthSetting();
    return;
  }
  // Teams and everyone cannot be shut out: the notice says so, and on OK
  // they get the preview role instead.
  askThen("forbidden setting intro", &QKAuthoriseSearchController::_handleConfirmSetForbidden);
}

void QKAuthoriseSearchController::askThen(const char* messageKey, void (QKAuthoriseSearchController::*onOK)()) {
  auto alert = qk_alertControllerWithTitle(grantText("Message"), grantText(messageKey), grantText("cancel"),
                                           grantText("determine"), {});
  std::weak_ptr<QKAuthoriseSearchController> weak = sharedAs<QKAuthoriseSearchController>();
  qk_showInViewController(alert, sharedAs<platform::UIViewController>(),
                          [weak, onOK](const std::shared_ptr<platform::UIAlertController>&,
                                       const std::shared_ptr<platform::UIAlertAction>&, long index) {
                            auto self = weak.lock();
                            if (self && index == 1) ((*self).*onOK)();
                          });
}

void QKAuthoriseSearchController::_handleConfirmSetForbidden() {
  const auto preview = QKAuthoriseModel::defaultAuthoriseModel();
  for (const auto& grantee : addUserArray_) {
    if (grantee->agent_type == "team" || grantee->agent_type == "all") {
      grantee->privilege_id = preview->privilege_id;
      grantee->privilege_name = preview->privilege_name;
      // The masks go with the role: a refusal of everything kept beside the
      // preview role would still shut the team out.
      grantee->allowed_mask = preview->allowed_mask;
      grantee->denied_mask = preview->denied_mask;
    }
    grantee->agent_name = displayNameOf(*grantee);
    grantee->is_subteam_inheritable = authoriseModel_->is_subteam_inheritable;
  }
  newUserAuthSetting();
}

void QKAuthoriseSearchController::newUserAuthSetting() {
  auto block = didSelectedUSersBlock_;
  auto grants = addUserArray_;
  naviPopBackAnimated(true, [block, grants] {
    if (block) block(grants);
  });
}

void QKAuthoriseSearchController::cancel() {
  askThen("authorise setting cancel", &QKAuthoriseSearchController::leaveWithoutAdding);
}

void QKAuthoriseSearchController::leaveWithoutAdding() { naviPopBack(); }
