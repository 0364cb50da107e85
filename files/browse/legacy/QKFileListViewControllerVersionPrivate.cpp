/*
 * Drives a folder list whose root title is a drop-down of spaces. The first use of the drop-down
 * loads its entries from the user's information and selects the first one, which leads to the
 * first listing; each later opening is held back until the entries have been loaded again.
 * Choosing an entry stores its id as the space flag and then requests files. Server replies become
 * row records, and tool bar taps, action sheet items and swipe buttons act on those records
 * through shared edition steps and the file services. Work that finishes later holds the screen
 * weakly and does nothing once the screen is gone.
 */
#include "files/browse/legacy/QKFileListViewControllerVersionPrivate.h"

#include <utility>

#include "account/session/QKLoginModel.h"
#include "app/config/server/QKServerConfigHelper.h"
#include "app/framework/QKMNavigator.h"
#include "comments/model/QKCommentProtocols.h"
#include "commonuse/model/QKCollectServiceProtocol.h"
#include "files/browse/QKFilesEditionSteps.h"
#include "files/browse/legacy/QKFileListEditionRules.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/model/QKSpaceNode.h"
#include "foundation/ui/QKColorHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKPrivateSessionUser.h"
#include "server/requests/QKSessionResponses.h"
#include "transport/QKTypedResponses.h"
#include "ui/screens/QKHUDHelper.h"
#include "ui/screens/QKNavDropDownButton.h"

QK_CLASS(QKFileListViewControllerVersionPrivate, QKFileListViewController);

namespace {

using PrivateList = QKFileListViewControllerVersionPrivate;
using Rules = QKFileListEditionRules;
using Action = QKFilesAction;
namespace Steps = QKFilesEditionSteps;

constexpr double kSwipeButtonWidth = 80;

// An absent node list reads as an empty one, so callers can loop or check an index without a
// separate test. It is fetched again on each call, so a caller that needs one consistent view
// keeps its own copy.
std::vector<std::shared_ptr<QKSpaceNode>> listSpaceNodes() {
  return QKServerConfigHelper::spaceNodes().value_or(std::vector<std::shared_ptr<QKSpaceNode>>{});
}

PrivateList::MenuItems itemsOfNodes() {
  PrivateList::MenuItems items;
  for (const auto& node : listSpaceNodes()) {
    if (!node) continue;
    // The same image is passed twice to the item, so an entry looks alike in both image slots. A
    // node without an image name or title still gets an entry, with empty text in its place.
    auto image = platform::UIImage::imageNamed(node->nodeImageName().value_or(""));
    items.push_back(QKNavDropDownButtonItem::itemWithTitle(node->spaceName.value_or(""), image, image));
  }
  return items;
}

}  // namespace

// Space menu -----------------------------------------------------------------------------

void PrivateList::_dropDownBtnItems(std::function<void(MenuItems)> done) {
  // The id is copied out here, before the work leaves the main thread. The worker block carries
  // only values and the facade, so it neither touches the screen nor keeps it alive.
  const std::string userId = userLoginRecord().userId.value_or("");
  // The user information is a blocking request: it waits on a global queue,
  // never on the main thread, and the entries land back on the main queue.
  platform::DispatchQueue::global().async([userId, facade = userFacade(), done = std::move(done)]() mutable {
    auto response = facade->getUserInfoByUserId(userId);
    platform::runOnMain([response, done = std::move(done)] {
      // A missing reply and an error both end as an empty list. Callers take empty to mean that
      // nothing could be loaded, and they still get their callback, so a loading indicator can be
      // taken down.
      if (!response || response->errorInfo) return done({});
      const auto user = QKPrivateSessionUser::fromReply(response->userInfo);
      // The flag is stored first, then the sort configuration is loaded, and the entries are built
      // only in its callback. Building them earlier would read the node list before both were in
      // place. A reply that yields no user turns the flag off.
      QKServerConfigHelper::setSelfSpaceEnable(user && user->selfSpaceEnable);
      QKServerConfigHelper::loadNodesSortConfig([done] { done(itemsOfNodes()); });
    });
  });
}

const std::shared_ptr<QKNavDropDownButton>& PrivateList::dropDownButton() {
  if (!dropDownButton_) {
    dropDownButton_ = QKNavDropDownButton::dropDownButtonWithConfigUseBlock([](const auto& config) {
      config->itemTitleColor = platform::UIColor::blackColor();
      // Room for a whole space name such as "Company space".
      config->maximumDisplayTitleCount = 16;
      // Colour parts are fractions from 0 to 1, so 125 of 255 becomes about 0.49. The divisor must
      // stay a floating value: whole-number division would turn 44 / 255 into 0.
      config->itemTitleSelectedColor = platform::UIColor::colorWithRed(44 / 255.0, 125 / 255.0, 241 / 255.0);
    });
    dropDownButton_->setTitleColor(platform::UIColor::blackColor(), platform::UIControlStateNormal);
    // The screen owns the button and the button is given these blocks, so a strong capture would
    // let the two keep each other alive.
    std::weak_ptr<PrivateList> weak = sharedAs<PrivateList>();
    dropDownButton_->setDismissMenuBlock([weak](unsigned long index, const auto&) {
      if (auto self = weak.lock()) self->_handleDropDownButtonDismissedWithSelectedIndex(index);
    });
    // Opening takes two passes. The first tap finds the entries not fresh, starts a load and
    // refuses to open. When the load ends, the flag is set and the menu is shown from code; that
    // pass finds the flag set, clears it and lets the menu open. The next tap therefore loads
    // again.
    dropDownButton_->setMenuWillOpenBlock([weak] {
      auto self = weak.lock();
      if (!self) return false;
      if (self->menuItemsFresh_) {
        self->menuItemsFresh_ = false;
        return true;
      }
      QKHUDHelper::showHUDLoadingInView(self->view());
      self->_dropDownBtnItems([weak](MenuItems items) {
        auto again = weak.lock();
        if (!again) return;
        // Hidden before the empty check, so a failed load also removes the indicator. In that case
        // the button keeps its former entries and the menu stays closed.
        QKHUDHelper::hideHUDLoadingInView(again->view());
        if (items.empty()) return;
        const auto& button = again->dropDownButton();
        button->setItems(std::move(items));
        // Must be set before the menu is shown, or the block above would see stale entries and
        // start another load instead of opening.
        again->menuItemsFresh_ = true;
        button->showMenuAnimated(true);
      });
      // Opens once the entries are back.
      return false;
    });
    // This first load runs once, when the button is made. Its callback comes back through the main
    // queue after the button has been stored, so it can use the member directly.
    _dropDownBtnItems([weak](MenuItems items) {
      auto self = weak.lock();
      if (!self) return;
      // Without entries the listing still shows the enterprise space, so
      // the screen never stays loading.
      if (items.empty()) return self->requestLatestFiles();
      self->dropDownButton_->setItems(std::move(items));
      self->dropDownButton_->setSelectedIndex(0);
      // The title view is placed again with the entry's title.
      if (!self->isEditing()) self->refreshNavigationBar();
    });
  }
  return dropDownButton_;
}

std::shared_ptr<platform::UIView> PrivateList::spaceSwitcherView() { return dropDownButton(); }

void PrivateList::_handleDropDownButtonDismissedWithSelectedIndex(unsigned long index) {
  showLoadingView();
  // The top of the content sits at minus the inset, not at 0. With a top inset of 64 the offset
  // becomes -64, which puts the first row just below the inset.
  tableView()->setContentOffset({0, -tableView()->contentInset().top});
  const auto nodes = listSpaceNodes();
  // The nodes are read again here and may differ from those the menu was built from, so the index
  // is checked against the current list before use.
  if (index >= nodes.size() || !nodes[index]) return;
  // Stored before the request, so that the listing is asked for the newly chosen space and not the
  // former one.
  setSpaceFlag(nodes[index]->spaceId.value_or(""));
  requestLatestFiles();
}

// Finds the space by id and selects its position, going through the button so that it is made if
// needed. An id that matches no node leaves the selection alone, and a node without an id matches
// nothing, not even an empty path type.
void PrivateList::setRootPathType(const std::string& pathType) {
  const auto nodes = listSpaceNodes();
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i] && nodes[i]->spaceId == pathType) {
      dropDownButton()->setSelectedIndex(i);
      return;
    }
  }
}

void PrivateList::prepareListing() {
  // At a root the first request comes from the button's own loading, so the base listing is not
  // started beside it. In a deeper folder there is no space to choose and the base class lists at
  // once.
  if (atSwitcherRoot()) {
    (void)dropDownButton();  // lists its first space once its entries come
  } else {
    QKFileListViewController::prepareListing();
  }
}

// Listing ------------------------------------------------------------------------------

void PrivateList::currentFileModelFromResponse(const std::shared_ptr<EntryResponse>& response) {
  takeFolderFromResponse(response, true);
}

// A reply without an entry or without an entry array gives no rows. Entries that cannot be
// converted are dropped, so there may be fewer rows than entries, but their order is kept and no
// row is null.
QKFilesViewController::FileRecords PrivateList::fileModelsFromResponse(
    const std::shared_ptr<EntryResponse>& response) {
  FileRecords records;
  if (!response || !response->entry || !response->entry->entryArray) return records;
  for (const auto& entry : *response->entry->entryArray) {
    if (auto record = QKFileListModel::convertFileListModelByEntry(entry)) records.push_back(record);
  }
  return records;
}

// Tool bar -----------------------------------------------------------------------------

std::shared_ptr<QKBottomToolBar> PrivateList::bottomToolBar() { return editionToolBar(); }

long PrivateList::numberOfItemsAtBottomToolBar(QKBottomToolBar&) { return editionToolItemCount(); }

QKFilesViewController::BarItem PrivateList::bottomToolBarItemAtIndex(QKBottomToolBar&, long index) {
  return editionToolBarItemAtIndex(index);
}

void PrivateList::refreshBottomToolBar() { refreshEditionToolBar(); }

void PrivateList::bottomToolBarTapItem(QKBottomToolBar& bar, const BarItem& item, long index) {
  // The collect step is handed over as a block, and its flag is worked out from the selected state
  // of the collect item when the block runs. The base class is then told of the same tap.
  tapEditionToolItem(index, [this] {
    _collectSelectedFilesWithCollectFlag(
        QKFilesEditionRules::collectFlagVersionPrivate(collectItem()->selected));
  });
  QKFilesViewController::bottomToolBarTapItem(bar, item, index);
}

// Action sheet and swipe button ----------------------------------------------------------

void PrivateList::showMoreActionSheetWithFileModel(const FileRecord& file) {
  showSheet(file, Rules::sheetVersionPrivate(file, currentFileModel()));
}

void PrivateList::actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet, const Item& item, long) {
  // The file travels as the sheet's object. Anything else there casts to null, which is why the
  // cases below test the file before use.
  auto file = std::dynamic_pointer_cast<QKFileListModel>(sheet.object());
  const std::optional<Action> action = Steps::actionOf(*this, item);
  if (!action) return;
  // Actions shared between the editions are handled first; the switch covers just those this
  // edition treats in its own way.
  if (Steps::dispatchCommonAction(*this, *action, file)) return;
  switch (*action) {
    case Action::shareDelivery:
      return _shareDeliveryWithFileModel(file);
    case Action::createFileCopy:
      // The test is needed because {file} with a null file is a list of one null record, which the
      // empty check in the copy method would let through.
      if (file) _createCopyOfFileModels({file});
      return;
    case Action::remove:
      if (file) _wantDeleteFileModels({file});
      return;
    default:
      return;
  }
}

std::optional<std::vector<std::shared_ptr<platform::UIButton>>> PrivateList::tableViewSwipeButtonsForCell(
    QKSelectableTableView&, QKSelectableTableViewCell&, const platform::NSIndexPath& path) {
  if (isEditing()) return std::nullopt;
  const auto& rows = fileModels();
  // The sign is tested before the cast: a negative row would turn into a huge unsigned number. The
  // upper bound covers a path that no longer fits the current rows.
  if (path.row < 0 || static_cast<size_t>(path.row) >= rows.size()) return std::nullopt;
  if (!QKPriviligeHelper::canCreateLinkWithModel(rows[static_cast<size_t>(path.row)])) {
    return std::nullopt;
  }
  auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  button->setTitle(QKUnity::getLocalizedString(std::string("share it")), platform::UIControlStateNormal);
  button->setTitleColor(platform::UIColor::whiteColor(), platform::UIControlStateNormal);
  button->titleLabel()->setFont(platform::UIFont::systemFontOfSize(14));
  button->setBackgroundColor(platform::UIColor::colorWithRed(44 / 255.0, 125 / 255.0, 241 / 255.0));
  button->setFrame({0, 0, kSwipeButtonWidth, 0});
  return std::vector<std::shared_ptr<platform::UIButton>>{button};
}

// Entry actions ------------------------------------------------------------------------

void PrivateList::_collectSelectedFilesWithCollectFlag(bool collect) {
  std::weak_ptr<PrivateList> weak = sharedAs<PrivateList>();
  if (auto favourites = serviceOrToast<QKCollectServiceProtocol>()) {
    favourites->collectFileModels(_selectedModels(), collect, [weak](bool) {
      // The result is ignored on purpose of redrawing: rows are reloaded whether or not the change
      // succeeded, so they show what the records now hold.
      if (auto self = weak.lock()) self->_reloadTableViewData();
    });
  }
}

// The checks run from general to specific, and the first that fails ends the call for the whole
// list, so nothing is partly sent. Locks come before permission, so files that fail both give the
// lock message.
void PrivateList::_deleteFileModels(const FileRecords& files, bool ignoreShare) {
  if (files.empty()) return;
  if (!userFacade()->isConnectionAvailable()) return;
  if (QKPriviligeHelper::isLockedWithModels(files)) return showToastWithKey("The file has been locked");
  if (!QKPriviligeHelper::canDeleteWithModels(files)) {
    return showToastWithKey("You do not have permission to delete");
  }
  // The last argument is the edition's rule for when a refusal leads to a question about shared
  // entries. ignoreShare is false on the first try and true once the user has agreed.
  Steps::deleteWithService(*this, files, ignoreShare,
                           &QKFilesEditionRules::asksShareConfirmationVersionPrivate);
}

void PrivateList::_renameFileModel(const FileRecord& file, const std::string& name, bool ignoreShare) {
  // The new path is built from the folder currently listed, the file and the typed name.
  Steps::renameWithService(*this, file, name, renamedPath(_currentFilePath(), file, name), ignoreShare,
                           &QKFilesEditionRules::asksShareConfirmationVersionPrivate);
}

// Folders cannot be commented. At the root of the "ent" space a message says so, while a missing
// comment permission ends the call without one.
void PrivateList::_commentFileModel(const FileRecord& file) {
  if (!file || file->isDir) return;
  if (isRootDirectry() && _currentFilePathType() == std::optional<std::string>("ent")) {
    return showToastWithKey("ent can not @ tip");
  }
  if (!QKPriviligeHelper::canCommentWithModel(file)) return;
  auto screen = serviceOrToast<QKCommentListViewControllerProtocol>();
  if (!screen) return;
  // The file is given to the screen before it is presented, so the screen has its subject when it
  // appears.
  screen->setFileModel(file);
  QKMNavigator::sharedInstance().presentServiceWithAnimated(
      std::dynamic_pointer_cast<platform::Object>(screen), true);
}

void PrivateList::_createCopyOfFileModels(const FileRecords& files) {
  if (files.empty()) return;
  if (!QKPriviligeHelper::canCopyWithModels(files)) {
    return showToastWithKey("You do not have permission to copy.");
  }
  // Shown only after the checks have passed; the early returns above would otherwise leave it on
  // screen.
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<PrivateList> weak = sharedAs<PrivateList>();
  userFacade()->copyFileModels(
      files, currentFileModel(), [weak](bool success, const std::shared_ptr<ErrorInfo>& error) {
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (!success) return self->showToast(Steps::messageOf(error));
        self->showToastWithKey("Copy Success");
        // The copies are made on the server, so the rows must be fetched again before they can
        // appear.
        self->refreshFileListData();
      });
}
