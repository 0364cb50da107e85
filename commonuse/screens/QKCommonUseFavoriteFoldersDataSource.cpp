/*
 * Lists the favourite folders as table rows and takes each change from a tap to the server and
 * back into the table. A swipe button or the more sheet opens an alert, the confirmed alert sends
 * a request, and a request that succeeds leads to a fresh fetch; the list held here is replaced by
 * that fetch and not edited in place. Both entry paths turn a row into a folder through
 * changeableFolderAt, so the default folder is stopped before an alert opens. Fetches are numbered
 * with beginRequest, and an answer that is no longer wanted does not touch the list. The callbacks
 * hold the data source weakly and do nothing once it is gone.
 */
#include "commonuse/screens/QKCommonUseFavoriteFoldersDataSource.h"

#include "account/session/QKLoginUserState.h"
#include "commonuse/screens/QKCommonUseFavoriteFolderTableViewCell.h"
#include "commonuse/service/QKCommonUseSelectFavoriteFolderViewController.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIAlertAction.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UITextField.h"
#include "server/api/QKNetWork.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKCommonUseFavoriteFoldersDataSource, QKCommonCollectionDataSourceVersionPublic);

namespace commonuse_favorite_folders {
namespace {

// The English phrases are the lookup keys, so editing a literal passed here changes which
// translation is found.
std::string foldersText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

}  // namespace
}  // namespace commonuse_favorite_folders

using commonuse_favorite_folders::foldersText;

// Gives null for a missing path, a row outside the list, an empty entry or the default folder, so
// callers need a single null check. With 3 folders, rows 0 to 2 are looked up and row 3 gives
// null, which covers a tap that arrives after the list has shrunk.
QKCommonUseFavoriteFoldersDataSource::Folder QKCommonUseFavoriteFoldersDataSource::changeableFolderAt(
    const std::optional<platform::NSIndexPath>& path) const {
  const auto& folders = favoriteFolders();
  if (!path || path->row < 0 || path->row >= static_cast<long>(folders.size())) return nullptr;
  auto folder = folders[static_cast<size_t>(path->row)];
  return folder && !folder->isDefaultFolder() ? folder : nullptr;
}

std::shared_ptr<QKSelectableTableViewCell> QKCommonUseFavoriteFoldersDataSource::tableViewCellForRowAtIndexPath(
    QKSelectableTableView& table,
    const platform::NSIndexPath& path) {
  auto cell = QKCommonCollectionDataSourceVersionPublic::tableViewCellForRowAtIndexPath(table, path);
  if (auto row = std::dynamic_pointer_cast<QKCommonUseFavoriteFolderTableViewCell>(cell)) {
    // The block is stored in the cell, so it holds the data source weakly and the cell cannot keep
    // it alive.
    std::weak_ptr<QKCommonUseFavoriteFoldersDataSource> weak = sharedAs<QKCommonUseFavoriteFoldersDataSource>();
    const long at = path.row;
    // Only the row number is kept, and the folder is looked up at the moment of the tap. Setting
    // the block on every call also replaces the one a reused cell had for its former row.
    row->moreButtonTapedBlock = [weak, at](platform::UIButton&) {
      if (auto self = weak.lock()) self->_handleMoreButtonTapedForCellAtIndexPath(platform::NSIndexPath::indexPathForRow(at, 0));
    };
  }
  if (cell) {
    qk_addLinesForCell(table, *cell, path,
                       QKCellLines{.leftMargin = 60, .lineColor = qk_colorWithRGB(0xC6CDD7, 0.4), .needFooterLine = true});
  }
  return cell;
}

std::optional<std::vector<std::shared_ptr<platform::UIButton>>>
QKCommonUseFavoriteFoldersDataSource::tableViewSwipeButtonsForCell(QKSelectableTableView&,
                                                                   QKSelectableTableViewCell& cell,
                                                                   const platform::NSIndexPath& path) {
  return _rightButtonsForCell(cell, path);
}

std::optional<std::vector<std::shared_ptr<platform::UIButton>>>
QKCommonUseFavoriteFoldersDataSource::_rightButtonsForCell(QKSelectableTableViewCell&,
                                                           const platform::NSIndexPath& path) {
  // With no value the row gets no swipe buttons. The order of the two below is a contract with
  // _handleRightButtonTapedWithIndex: delete is index 0, rename is index 1.
  if (!changeableFolderAt(path)) return std::nullopt;
  return std::vector<std::shared_ptr<platform::UIButton>>{qk_commonUseSwipeButton("delete", 0xEE4C1B),
                                                          qk_commonUseSwipeButton("Rename", 0xC6C6C6)};
}

void QKCommonUseFavoriteFoldersDataSource::tableViewDidTapedSwipeButtonWithIndex(
    QKSelectableTableView&,
    unsigned long index,
    QKSelectableTableViewCell& cell,
    const std::optional<platform::NSIndexPath>& path) {
  _handleRightButtonTapedWithIndex(index, cell, path);
}

void QKCommonUseFavoriteFoldersDataSource::_handleRightButtonTapedWithIndex(
    unsigned long index,
    QKSelectableTableViewCell&,
    const std::optional<platform::NSIndexPath>& path) {
  // The folder is looked up again, since the list may have been replaced between opening the swipe
  // and tapping the button.
  auto folder = changeableFolderAt(path);
  if (!folder) return;
  if (index == 0) {
    _wantDeleteFavoriteFolder(folder);
  } else {
    _renameFavoriteFolder(folder);
  }
}

void QKCommonUseFavoriteFoldersDataSource::tableViewDidSelectedCell(QKSelectableTableView& table,
                                                                    QKSelectableTableViewCell* cell,
                                                                    const platform::NSIndexPath& path) {
  _handleSelectCell(table, cell, path);
}

void QKCommonUseFavoriteFoldersDataSource::_handleSelectCell(QKSelectableTableView& table,
                                                             QKSelectableTableViewCell* cell,
                                                             const platform::NSIndexPath& path) {
  QKCommonCollectionDataSourceVersionPublic::tableViewDidSelectedCell(table, cell, path);
}

// Builds the sheet and its two items together on first use and keeps them. The items have to stay
// the same objects, because a tap is later recognised by comparing pointers.
const std::shared_ptr<QKActionSheet>& QKCommonUseFavoriteFoldersDataSource::moreActionSheet() {
  if (!moreActionSheet_) {
    auto self = sharedAs<QKCommonUseFavoriteFoldersDataSource>();
    moreActionSheet_ = qk_commonUseMoreActionSheet(self, self);
    renameActionItem_ = qk_commonUseSheetItem("Rename", "qk_actionsheet_rename", "qk_actionsheet_rename_selected");
    deleteActionItem_ = qk_commonUseSheetItem("delete", "qk_actionsheet_delete", "qk_actionsheet_delete_selected");
  }
  return moreActionSheet_;
}

void QKCommonUseFavoriteFoldersDataSource::_handleMoreButtonTapedForCellAtIndexPath(const platform::NSIndexPath& path) {
  auto folder = changeableFolderAt(path);
  if (!folder) return;
  // This call must come before actionItems_ is filled: it creates the rename and delete items,
  // which are null until then.
  auto sheet = moreActionSheet();
  // The sheet carries the folder itself rather than its row, so a list fetched while the sheet is
  // open does not turn the choice onto another folder.
  sheet->setObject(folder);
  sheet->setTitle(folder->name);
  actionItems_ = {renameActionItem_, deleteActionItem_};
  sheet->show();
}

void QKCommonUseFavoriteFoldersDataSource::actionSheetDidDismissedAfterTapItem(
    QKActionSheet& sheet,
    const std::shared_ptr<QKActionSheetItem>& item,
    long) {
  // The object set when the sheet was shown comes back here. It already passed changeableFolderAt
  // at that point, so it is not checked for being the default folder again.
  auto folder = std::dynamic_pointer_cast<QKCommonUseFavoriteFolder>(sheet.object());
  if (!folder) return;
  if (item == renameActionItem_) {
    _renameFavoriteFolder(folder);
  } else if (item == deleteActionItem_) {
    _wantDeleteFavoriteFolder(folder);
  }
}

void QKCommonUseFavoriteFoldersDataSource::_renameFavoriteFolder(const Folder& folder) {
  auto screen = editableTableViewController();
  // Without a screen there is nothing to present the alert on, so the rename ends before anything
  // is built.
  if (!folder || !screen) return;
  auto alert = platform::UIAlertController::alertControllerWithTitle(foldersText("Please enter the file name"), "",
                                                                     platform::UIAlertControllerStyle::Alert);
  const std::string current = folder->name.value_or("");
  alert->addTextFieldWithConfigurationHandler(
      [current](const std::shared_ptr<platform::UITextField>& field) { field->setText(current); });
  alert->addAction(
      platform::UIAlertAction::actionWithTitle(foldersText("cancel"), platform::UIAlertActionStyle::Cancel, nullptr));
  std::weak_ptr<QKCommonUseFavoriteFoldersDataSource> weak = sharedAs<QKCommonUseFavoriteFoldersDataSource>();
  // The alert owns its actions and an action owns its handler, so a strong pointer to the alert in
  // the handler would form a cycle and neither would be freed.
  std::weak_ptr<platform::UIAlertController> weakAlert = alert;
  alert->addAction(platform::UIAlertAction::actionWithTitle(
      foldersText("determine"), platform::UIAlertActionStyle::Destructive,
      [weak, weakAlert, folder](const std::shared_ptr<platform::UIAlertAction>&) {
        auto self = weak.lock();
        auto shown = weakAlert.lock();
        if (!self || !shown || shown->textFields().empty()) return;
        // The text is trimmed before it is checked, so the name that is judged is the same one
        // that is sent.
        self->_requestRenameFavoriteFolder(folder, qk_trim(shown->textFields().front()->text()));
      }));
  screen->presentViewController(alert, true, nullptr);
}

// Shared by rename and delete. A failure takes the indicator down, shows the error and leaves the
// list as it was.
std::function<void(bool, const std::shared_ptr<ErrorInfo>&)> QKCommonUseFavoriteFoldersDataSource::changeCompletion() {
  std::weak_ptr<QKCommonUseFavoriteFoldersDataSource> weak = sharedAs<QKCommonUseFavoriteFoldersDataSource>();
  // A change that went through is seen in the list fetched anew; the
  // indicator stays until that list answers.
  return [weak](bool success, const QKNetWork::Error& error) {
    auto self = weak.lock();
    if (!self) return;
    self->showLoading(false);
    if (!success) {
      qk_commonUseToastError(error);
      return;
    }
    self->showLoading(true);
    self->_requestLatestFavoriteFolders();
  };
}

void QKCommonUseFavoriteFoldersDataSource::_requestRenameFavoriteFolder(const Folder& folder, const std::string& name) {
  // Checked before the indicator goes up: a name that is turned down sends no request, so no
  // completion would come to take the indicator away.
  if (!folder || !QKCommonUseSelectFavoriteFolderViewController::isAcceptedFolderName(name)) return;
  showLoading(true);
  userFacade()->updateFavoriteFolder(folder, name, changeCompletion());
}

// Only asks. The request is sent from the "determine" handler, and cancelling has no handler, so
// it changes nothing.
void QKCommonUseFavoriteFoldersDataSource::_wantDeleteFavoriteFolder(const Folder& folder) {
  auto screen = editableTableViewController();
  if (!folder || !screen) return;
  auto alert = platform::UIAlertController::alertControllerWithTitle(
      foldersText("Message"), foldersText("Delete Favorite Group Tip"), platform::UIAlertControllerStyle::Alert);
  alert->addAction(
      platform::UIAlertAction::actionWithTitle(foldersText("cancel"), platform::UIAlertActionStyle::Cancel, nullptr));
  std::weak_ptr<QKCommonUseFavoriteFoldersDataSource> weak = sharedAs<QKCommonUseFavoriteFoldersDataSource>();
  alert->addAction(platform::UIAlertAction::actionWithTitle(
      foldersText("determine"), platform::UIAlertActionStyle::Destructive,
      [weak, folder](const std::shared_ptr<platform::UIAlertAction>&) {
        if (auto self = weak.lock()) self->_deleteFavoriteFolder(folder);
      }));
  screen->presentViewController(alert, true, nullptr);
}

void QKCommonUseFavoriteFoldersDataSource::_deleteFavoriteFolder(const Folder& folder) {
  if (!folder) return;
  showLoading(true);
  userFacade()->deleteFavoriteFolder(folder, changeCompletion());
}

// The login state is tested before the connection when choosing the view: a guest who is also
// offline sees the guest view, not the no-network one.
void QKCommonUseFavoriteFoldersDataSource::_reloadDataAnimated(bool animated) {
  auto screen = editableTableViewController();
  const int64_t state = userSession().loginState();
  if (state == QKLoginUserState::kLoginStateGuest || state == QKLoginUserState::kLoginStateRefused ||
      !userFacade()->isConnectionAvailable()) {
    // Nothing is asked: a pull still running ends here.
    beginRequest();
    if (screen && state == QKLoginUserState::kLoginStateGuest) {
      screen->showGuestView();
    } else if (screen && state == QKLoginUserState::kLoginStateRefused) {
      screen->showInvalidSessionView();
    } else if (screen) {
      screen->showNoNetworkView();
    }
    endPull();
    return;
  }
  // The loading view is shown only for an animated load; otherwise the present content stays
  // visible until the answer comes.
  if (animated && screen) screen->showLoadingView();
  _requestLatestFavoriteFolders();
}

// Each fetch takes a new number. If fetch 4 is still running when a finished rename starts fetch
// 5, answer 4 fails wantsAnswer and cannot put the old names back.
void QKCommonUseFavoriteFoldersDataSource::_requestLatestFavoriteFolders() {
  const uint64_t request = beginRequest();
  std::weak_ptr<QKCommonUseFavoriteFoldersDataSource> weak = sharedAs<QKCommonUseFavoriteFoldersDataSource>();
  userFacade()->listFavoriteFoldersWitCompletion(
      [weak, request](bool success, const QKNetWork::Error& error, const std::optional<std::vector<Folder>>& folders) {
        auto self = weak.lock();
        if (!self) return;
        // A change's indicator goes with any answer, a late one too.
        self->showLoading(false);
        if (!self->wantsAnswer(request)) return;
        self->endPull();
        if (auto screen = self->editableTableViewController()) screen->hideEmptyView();
        if (success) {
          // Success without a list counts as an empty list, which makes _reloadView show the empty
          // view.
          self->setFavoriteFolders(folders.value_or(std::vector<Folder>{}));
        } else {
          // The folders shown stay: the list could not be read.
          qk_commonUseToastError(error);
        }
        // Runs after a failure too: hideEmptyView above has removed whatever view covered the
        // table, and this puts back the no-network or empty view if it still applies.
        self->_reloadView();
      });
}

void QKCommonUseFavoriteFoldersDataSource::_reloadView() {
  auto screen = editableTableViewController();
  if (!screen) return;
  if (!userFacade()->isConnectionAvailable()) {
    screen->showNoNetworkView();
    return;
  }
  if (favoriteFolders().empty()) {
    screen->showEmptyViewCanReload(false);
  } else {
    screen->hideEmptyView();
  }
  screen->selectableTableView()->reloadData();
}
