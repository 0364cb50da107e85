/*
 * Loads the access grants of one file, lets the user edit them in memory, and sends the result
 * back as one batch. Control runs from viewDidLoad to loadGrants and then loaded, which fills the
 * working list and turns Save on. Edits from the search screen, the chooser and the swipe button
 * change that list, and each ends in reloadTableView so that rows and indices stay in step.
 * Removed grants move to a second list, and save hands both lists to the server call. The file
 * must be set before the view loads, because the first request reads it. A separate row class lays
 * out an icon with one or two lines of text.
 */
#include "details/grants/QKAuthoriseController.h"

#include "app/framework/QKMediator.h"
#include "details/grants/QKAuthoriseStyle.h"
#include "files/model/QKFileListModel.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/util/QKUnity.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "server/api/QKNetWork.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKAuthoriseTableViewCell, platform::UITableViewCell);
// Both registered methods end up writing fileModel_, so either one can supply the file before the
// view loads.
QK_CLASS(QKAuthoriseController, QKBaseBackViewController, QKAuthoriseControllerProtocol)
    .method("initWithParams:", &QKAuthoriseController::initWithParams)
    .method("setFileModel:", &QKAuthoriseController::setFileModel);

using platform::NSIndexPath;
using platform::UIColor;
using platform::UIFont;

namespace authorise_screen {
namespace {

// Used for the button's own height and for the table's offset below it, so changing it moves both
// together.
constexpr double kAddButtonHeight = 50;

}  // namespace
}  // namespace authorise_screen

using namespace authorise_screen;
using namespace authorise_style;

// The grantee row ---------------------------------------------------------------------

QKAuthoriseTableViewCell::QKAuthoriseTableViewCell()
    : platform::UITableViewCell(platform::UITableViewCellStyle::Default, "QKAuthoriseTableViewCell") {
  // The three subviews already exist here, because their member initialisers run before this body.
  nameLabel_->setFont(UIFont::systemFontOfSize(16));
  nameLabel_->setTextColor(rgb(40, 46, 61));
  subNameLabel_->setFont(UIFont::systemFontOfSize(12));
  subNameLabel_->setTextColor(rgb(146, 156, 169));
  contentView()->addSubview(iconImageView_);
  contentView()->addSubview(nameLabel_);
  contentView()->addSubview(subNameLabel_);
}

// Fills the row from a grant and records in subLabelHeight_ whether a second line is wanted;
// layoutSubviews turns that into frames.
void QKAuthoriseTableViewCell::configCell(const QKAuthoriseModel::Grant& grant) {
  // Cells are reused, so the previous grantee's picture is dropped before anything else is
  // decided.
  iconImageView_->setImage(nullptr);
  if (!grant) return;
  if (grant->agent_type == "team") {
    // A team named "Design" with member_used "4" reads "Design (4)". A missing name or count
    // becomes an empty string.
    nameLabel_->setText(grant->name.value_or("") + " (" + grant->member_used.value_or("") + ")");
    // Zero makes layoutSubviews hide the second label and centre the name on its own.
    subLabelHeight_ = 0;
  } else if (grant->agent_type == "user") {
    nameLabel_->setText(grant->user_name.value_or(""));
    subNameLabel_->setText(grant->email.value_or(""));
    subLabelHeight_ = 15;
  }
  // The label frames depend on subLabelHeight_, so a reused cell that changes between team and
  // user has to be laid out again.
  setNeedsLayout();
}

// Centres the icon and the text block vertically. In a row 55 high the icon starts at 10. For a
// user the text starts at (55 - 20 - 15) / 2 = 10, with the e-mail at 30; for a team the name
// alone starts at 17.5.
void QKAuthoriseTableViewCell::layoutSubviews() {
  platform::UITableViewCell::layoutSubviews();
  const auto bounds = contentView()->bounds();
  iconImageView_->setFrame({15, (bounds.size.height - 35) / 2, 35, 35});
  // 75 is the 60 left of the text plus a margin of 15 on the right. The clamp keeps a very narrow
  // cell from getting a negative width.
  const double width = std::max(0.0, bounds.size.width - 75);
  const double top = (bounds.size.height - 20 - subLabelHeight_) / 2;
  nameLabel_->setFrame({60, top, width, 20});
  subNameLabel_->setFrame({60, top + 20, width, subLabelHeight_});
  subNameLabel_->setHidden(subLabelHeight_ == 0);
}

// The screen ----------------------------------------------------------------------------

void QKAuthoriseController::initWithParams(const platform::Dictionary& params) {
  // A missing key leaves the current file untouched. An object of another type makes the cast
  // yield null, which then replaces the file.
  auto found = params.find("fileModel");
  if (found == params.end()) return;
  if (auto object = found->second.get<platform::ObjectPtr>()) {
    fileModel_ = std::dynamic_pointer_cast<QKFileListModel>(*object);
  }
}

// Builds all the controls first and requests the grants last, since the reply touches saveItem_
// and table_. The object must already be owned by a shared_ptr, because sharedAs is used
// throughout.
void QKAuthoriseController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  setTitle(grantText("authorise management"));
  view()->setBackgroundColor(rgb(248, 248, 248));
  // The button actions hold only a weak reference. The controller owns these controls, so a strong
  // one would form a cycle that keeps the screen alive after it closes.
  std::weak_ptr<QKAuthoriseController> weak = sharedAs<QKAuthoriseController>();
  navigationItem()->setLeftBarButtonItem(
      barButtonWithImageNamed("", grantText("cancel"), 2, shared_from_this(), [weak] {
        if (auto self = weak.lock()) self->cancel();
      }));
  saveItem_ = barButtonWithImageNamed("", grantText("save"), 2, shared_from_this(), [weak] {
    if (auto self = weak.lock()) self->save();
  });
  // Stays disabled until loaded receives a list.
  saveItem_->setEnabled(false);
  navigationItem()->setRightBarButtonItem(saveItem_);

  // Added before the table and placed in the same area, so the table covers it whenever there are
  // rows and it shows through when the table is hidden.
  noAuthorUsrLabel_ = std::make_shared<platform::UILabel>();
  noAuthorUsrLabel_->setText(grantText("no authorise user"));
  noAuthorUsrLabel_->setFont(UIFont::systemFontOfSize(15));
  noAuthorUsrLabel_->setTextColor(rgb(146, 156, 169));
  noAuthorUsrLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  view()->addSubview(noAuthorUsrLabel_);

  table_ = std::make_shared<platform::UITableView>(platform::CGRect{},
                                                   platform::UITableViewStyle::Plain);
  // An empty footer stops a plain table from filling the space under the last row with blank rows.
  table_->setTableFooterView(std::make_shared<platform::UIView>());
  table_->setSeparatorInset({0, 0, 0, 0});
  table_->setBackgroundColor(rgb(248, 248, 248));
  // The built-in separators are off because the cell builder calls qk_addLinesForCell for each
  // row.
  table_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  table_->setHidden(true);
  table_->setDataSource(sharedAs<QKAuthoriseController>());
  table_->setDelegate(sharedAs<QKAuthoriseController>());
  view()->addSubview(table_);

  addAuthorise_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  addAuthorise_->setBackgroundColor(UIColor::whiteColor());
  addAuthorise_->setImage(platform::UIImage::imageNamed("qk_authorise_add"),
                          platform::UIControlStateNormal);
  addAuthorise_->setTitle(grantText("add authorise"), platform::UIControlStateNormal);
  addAuthorise_->setTitleColor(rgb(44, 125, 241), platform::UIControlStateNormal);
  addAuthorise_->titleLabel()->setFont(UIFont::systemFontOfSize(16));
  // Ten points between the image and the title.
  addAuthorise_->setImageEdgeInsets({0, -5, 0, 5});
  addAuthorise_->setTitleEdgeInsets({0, 5, 0, -5});
  addAuthorise_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->addAuthoriseTapped();
      },
      platform::UIControlEventTouchUpInside);
  view()->addSubview(addAuthorise_);
  loadGrants();
}

// Stacks the button, a gap of 10 and the table, so the table starts at 10 + 50 + 10 = 70. In a
// view of 320 by 568 it gets a height of 498, and the empty-list label sits at y 110 with a width
// of 290.
void QKAuthoriseController::viewDidLayoutSubviews() {
  const auto bounds = view()->bounds();
  addAuthorise_->setFrame({0, 10, bounds.size.width, kAddButtonHeight});
  const double top = 10 + kAddButtonHeight + 10;
  table_->setFrame({0, top, bounds.size.width, std::max(0.0, bounds.size.height - top)});
  noAuthorUsrLabel_->setFrame({15, top + 40, std::max(0.0, bounds.size.width - 30), 30});
}

// Shows the loading indicator and asks for the grants of fileModel_. The reply may come after the
// screen is gone; the weak reference then turns it into a no-op.
void QKAuthoriseController::loadGrants() {
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKAuthoriseController> weak = sharedAs<QKAuthoriseController>();
  userFacade()->listAuthWithFileModel(
      fileModel_, std::nullopt, std::nullopt, false, true,
      [weak](bool success, const std::shared_ptr<ErrorInfo>& error,
             const std::optional<QKAuthoriseModel::Grants>& grants) {
        if (auto self = weak.lock()) self->loaded(success, error, grants);
      });
}

// Takes the reply to loadGrants. The indicator is hidden before the outcome is examined, so it
// goes away on failure too. A reply without a list counts as a failure, while an empty list is a
// valid result that enables Save and shows the label.
void QKAuthoriseController::loaded(bool success,
                                   const std::shared_ptr<ErrorInfo>& error,
                                   const std::optional<QKAuthoriseModel::Grants>& grants) {
  QKHUDHelper::hideHUDLoadingInView(view());
  if (!success || !grants) {
    // Save stays off: a save now would drop the grants the server holds.
    QKHUDHelper::showToastWithMessage(
        error && error->message && !error->message->empty() ? *error->message : grantText("Loading failed"), view());
    return;
  }
  // save checks this flag itself, so a direct call before the list has arrived does nothing,
  // whatever the button's state.
  loaded_ = true;
  saveItem_->setEnabled(true);
  authoriseData_ = *grants;
  reloadTableView();
}

// Must follow every change to authoriseData_. It switches between the table and the empty-list
// label, and rebuilding the cells refreshes the row numbers kept in their tags.
void QKAuthoriseController::reloadTableView() {
  table_->setHidden(authoriseData_.empty());
  table_->reloadData();
}

// The section is ignored: there is one flat list, and a row number is directly an index into
// authoriseData_.
long QKAuthoriseController::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return static_cast<long>(authoriseData_.size());
}

// Gives the text for the privilege of a row. It is blank for a folder when the privilege id is
// 1000 and the grantee is not a user. The same id on a plain file, or for a user, still shows its
// localised name.
std::string QKAuthoriseController::detailTextOf(const QKAuthoriseModel& grant) const {
  if (fileModel_ && fileModel_->isDir && qk_integerValue(grant.privilege_id.value_or("")) == 1000 &&
      grant.agent_type != "user") {
    return "";
  }
  return QKAuthorisePrivilegeHelper::localizedPrivilegeNameWithOriginName(grant.privilege_name);
}

// Splits the work in two: looks that are the same for every row are set once when a cell is
// created, and whatever depends on the row is set on each call, because a reused cell still
// carries its former row's values.
std::shared_ptr<platform::UITableViewCell> QKAuthoriseController::tableViewCellForRowAtIndexPath(
    platform::UITableView& table,
    const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<platform::SwipeTableCell>(
      table.dequeueReusableCellWithIdentifier(kCellKey));
  if (!cell) {
    cell = std::make_shared<platform::SwipeTableCell>(platform::UITableViewCellStyle::Subtitle,
                                                      kCellKey);
    cell->setAccessoryType(platform::UITableViewCellAccessoryType::DisclosureIndicator);
    cell->detailTextLabel()->setTextColor(rgb(146, 156, 169));
    auto selected = std::make_shared<platform::UIView>();
    selected->setBackgroundColor(rgb(248, 248, 248));
    cell->setSelectedBackgroundView(selected);
    // The button belongs to the cell and survives reuse. It carries no row itself; the tap is
    // reported through the swipe delegate together with the cell.
    auto remove = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    remove->setTitle(grantText("delete"), platform::UIControlStateNormal);
    remove->setTitleColor(UIColor::whiteColor(), platform::UIControlStateNormal);
    remove->setBackgroundColor(rgb(244, 67, 54));
    cell->setRightButtons({remove});
  }
  cell->setSwipeDelegate(sharedAs<QKAuthoriseController>());
  // The swipe callback receives the cell but no index path, so the tag carries the row to
  // deleteGrantAtRow.
  cell->setTag(path.row);
  cell->setBackgroundColor(UIColor::whiteColor());
  const auto& grant = authoriseData_.at(static_cast<size_t>(path.row));
  cell->textLabel()->setText(grant->shownAgentName());
  cell->detailTextLabel()->setText(detailTextOf(*grant));
  showProfileBadge(*cell, *grant, grant->shownAgentName());
  qk_addLinesForCell(table, *cell, path, 0, lineColor());
  return cell;
}

// The index and direction are ignored, since the delete button is the only one the cell builder
// installs.
bool QKAuthoriseController::swipeTableCellTappedButtonAtIndex(platform::SwipeTableCell& cell,
                                                              long,
                                                              platform::SwipeDirection,
                                                              bool) {
  deleteGrantAtRow(cell.tag());
  return true;
}

// Moves a grant from the working list to the removed list; the server hears of it only on save.
// With rows A, B, C, deleting row 1 leaves A, C and records B. A row out of range changes neither
// list.
void QKAuthoriseController::deleteGrantAtRow(long row) {
  if (row >= 0 && row < static_cast<long>(authoriseData_.size())) {
    // Copied to the removed list before the erase, which destroys the working list's own pointer
    // to it.
    deleteAuthoriseData_.push_back(authoriseData_[static_cast<size_t>(row)]);
    authoriseData_.erase(authoriseData_.begin() + row);
  }
  reloadTableView();
}

void QKAuthoriseController::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                             const NSIndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  openGrantAtRow(path.row);
}

// Opens the chooser for one grant. The row is remembered in row_, because the chooser hands back a
// changed grant without saying where it belongs.
void QKAuthoriseController::openGrantAtRow(long row) {
  if (row < 0 || row >= static_cast<long>(authoriseData_.size())) return;
  row_ = row;
  const auto& grant = authoriseData_[static_cast<size_t>(row)];
  bool forbidden = false;
  bool inherit = false;
  // Fills the two flags from this single grant; they decide which extra options the chooser is
  // told to offer.
  QKAuthorisePrivilegeHelper::canDisplayForbidenOption(&forbidden, &inherit, {grant});
  auto chooser = QKMediator::sharedInstance().service<QKSetAuthoriseControllerProtocol>();
  if (!chooser) return;
  chooser->setFileModel(fileModel_);
  chooser->setAuthoriseModel(grant);
  chooser->setTargetFileModelIsDir(fileModel_ && fileModel_->isDir);
  chooser->setDisplayForbidenAccessOption(forbidden);
  chooser->setDisplayInheritOption(inherit);
  std::weak_ptr<QKAuthoriseController> weak = sharedAs<QKAuthoriseController>();
  chooser->setDidSelectedAuthoriseBlock([weak](const QKAuthoriseModel::Grant& changed) {
    if (auto self = weak.lock()) self->setNewAuthorise(changed);
  });
  // The mediator returns a protocol object, and only one that is also a view controller can be
  // pushed. Without a navigation controller nothing opens.
  auto screen = std::dynamic_pointer_cast<platform::UIViewController>(chooser);
  if (auto navigation = navigationController(); navigation && screen) {
    navigation->pushViewController(screen, true);
  }
}

// Puts the chooser's result in the row noted by openGrantAtRow. It replaces the whole pointer, not
// single fields, so the received grant must be complete. A null grant or a stale row beyond the
// end leaves the list as it was.
void QKAuthoriseController::setNewAuthorise(const QKAuthoriseModel::Grant& grant) {
  if (row_ >= 0 && row_ < static_cast<long>(authoriseData_.size()) && grant) {
    authoriseData_[static_cast<size_t>(row_)] = grant;
  }
  reloadTableView();
}

// Opens the grantee search for the same file. Its selection comes back through setAuthoriseUsers,
// weakly bound like the other callbacks.
void QKAuthoriseController::addAuthoriseTapped() {
  auto search = QKMediator::sharedInstance().service<QKAuthoriseSearchControllerProtocol>();
  if (!search) return;
  search->setTargetFileModel(fileModel_);
  std::weak_ptr<QKAuthoriseController> weak = sharedAs<QKAuthoriseController>();
  search->setDidSelectedUSersBlock([weak](const QKAuthoriseModel::Grants& grants) {
    if (auto self = weak.lock()) self->setAuthoriseUsers(grants);
  });
  auto screen = std::dynamic_pointer_cast<platform::UIViewController>(search);
  if (auto navigation = navigationController(); navigation && screen) {
    navigation->pushViewController(screen, true);
  }
}

// Merges the search result by agent_id: a grantee already listed is replaced in place, a new one
// goes to the top. With A, B held and B, C, D received, B is swapped where it stands, then C and D
// are each put first, giving D, C, A, B.
void QKAuthoriseController::setAuthoriseUsers(const QKAuthoriseModel::Grants& grants) {
  for (const auto& received : grants) {
    if (!received) continue;
    auto held = std::find_if(authoriseData_.begin(), authoriseData_.end(), [&](const auto& grant) {
      return grant->agent_id.value_or("") == received->agent_id.value_or("");
    });
    if (held != authoriseData_.end()) {
      *held = received;
    } else {
      authoriseData_.insert(authoriseData_.begin(), received);
    }
  }
  reloadTableView();
}

// Sends the full working list, not just the changed entries, along with the filtered removals.
// Neither list is altered here, so after a failure the edits are still there to send again.
void QKAuthoriseController::save() {
  if (!loaded_) return;
  QKHUDHelper::showHUDLoadingInView(view());
  // Only grants the server holds can be removed; one added in this visit
  // and swiped away again has nothing to delete.
  QKAuthoriseModel::Grants removed;
  for (const auto& grant : deleteAuthoriseData_) {
    if (grant->authId && !grant->authId->empty()) removed.push_back(grant);
  }
  std::weak_ptr<QKAuthoriseController> weak = sharedAs<QKAuthoriseController>();
  userFacade()->batchCreateAuthWithFileModel(
      fileModel_, authoriseData_, removed,
      [weak](bool success, const std::shared_ptr<ErrorInfo>& error) {
        if (auto self = weak.lock()) self->saved(success, error);
      });
}

// Ends a save. On failure it shows the server's message, or a general text when that is missing or
// empty, and the screen stays open with its edits.
void QKAuthoriseController::saved(bool success, const std::shared_ptr<ErrorInfo>& error) {
  QKHUDHelper::hideHUDLoadingInView(view());
  if (!success) {
    QKHUDHelper::showToastWithMessage(
        error && error->message && !error->message->empty() ? *error->message : grantText("Operation failed, please check the network"),
        view());
    return;
  }
  QKHUDHelper::showToastWithMessage(grantText("Saved successfully"));
  // The strong reference keeps the controller alive until the closing callback has run, since the
  // delegate is read from it and is passed a reference to it.
  auto self = sharedAs<QKAuthoriseController>();
  // Closes the presented stack this screen heads.
  naviPopBackAnimated(true, [self] {
    if (auto delegate = self->delegate_.lock())
      delegate->authoriseControllerDidChangedAuthoriseSuccess(*self, true);
  });
}

// Closes without calling the server, so edits held in the two lists go away with the screen. The
// delegate is told in the closing callback, if it still exists.
void QKAuthoriseController::cancel() {
  auto self = sharedAs<QKAuthoriseController>();
  naviPopBackAnimated(true, [self] {
    if (auto delegate = self->delegate_.lock()) delegate->didCanceldAtAuthoriseController(*self);
  });
}
