/*
 * Turns one record, its folder and the extra menus into an ordered action sheet, and a selection
 * into the set of enabled tool-bar items, for two editions. Each sheet function pushes items in
 * their final order, testing rights as it goes, and hands the tail to two shared helpers. For the
 * tool bar, the fixed item lists define the positions, while the state functions say which of
 * those items are on. Nothing is kept between calls apart from the two constant lists.
 */
#include "files/browse/QKFilesEditionRules.h"

#include <algorithm>

#include "files/model/QKFileListModel.h"
#include "files/model/QKPrivilege.h"
#include "files/model/QKPriviligeHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "transport/ErrorInfo.h"

namespace {

using Action = QKFilesAction;
using Item = QKFilesToolItem;
using Privileges = QKPriviligeHelper;

bool hasText(const std::optional<std::string>& text) {
  return !qk_isEmptyWithString(text);
}

// A record without a path type belongs to no space, so items tied to a space are left out for it.
bool inSpace(const QKFileListModel& record, const char* pathType) {
  return record.pathType && *record.pathType == pathType;
}

// Index 0 means there is nothing but the first version; from 1 on a file has a history to show.
// Folders have none, whatever their index.
bool hasLaterVersions(const QKFileListModel& record) {
  return !record.isDir && record.rev_index >= 1;
}

// Both editions end the sheet the same way from the move on.
void appendFileOperations(std::vector<Action>& items,
                          const QKFilesEditionRules::Model& record,
                          bool createCopy) {
  // Move and copy depend on the record alone. Whether a copy may be made in place is settled by
  // the caller, because the editions differ on it.
  if (Privileges::canMoveWithModel(record)) items.push_back(Action::move);
  if (Privileges::canCopyWithModel(record)) items.push_back(Action::fileCopy);
  if (createCopy) items.push_back(Action::createFileCopy);
}

void appendRenameToProperty(std::vector<Action>& items, const QKFilesEditionRules::Model& record) {
  if (Privileges::canRenameWithModel(record)) items.push_back(Action::rename);
  if (Privileges::canDeleteWithModel(record)) items.push_back(Action::remove);
  if (hasLaterVersions(*record)) items.push_back(Action::versionList);
  // Added without any check, so the sheet of a non-null record is never empty.
  items.push_back(Action::property);
}

// all_of is true for an empty range, so callers must deal with an empty selection first, as both
// state functions do. A null record counts as no favourite.
bool everyFavourite(const QKFilesEditionRules::Models& selection) {
  return std::all_of(selection.begin(), selection.end(), [](const auto& record) {
    return record && QKFilesEditionRules::isFavourite(*record);
  });
}

}  // namespace

bool QKFilesToolBarState::isEnabled(QKFilesToolItem item) const {
  // A plain search, so the order in which the state functions push their items has no effect.
  return std::find(enabled.begin(), enabled.end(), item) != enabled.end();
}

bool QKFilesEditionRules::isSupportedPackageType(const QKFileListModel& record) {
  const std::string extension =
      qk_lowercaseString(qk_platformPathExtension(record.fileName.value_or("")));
  // Only the last extension counts, compared in lower case: "bundle.ZIP" gives "zip" and passes,
  // while "b.tar.gz" gives "gz" and does not.
  return extension == "zip" || extension == "rar" || extension == "7z";
}

bool QKFilesEditionRules::isFavourite(const QKFileListModel& record) {
  // The mark is kept as text, such as "1" or "0", and an absent mark is read as empty text.
  return qk_boolValue(record.is_bookmark.value_or(""));
}

QKFilesSheet QKFilesEditionRules::sheetVersionPrivate(const Model& record,
                                                      const Model& folder,
                                                      const QKFilesExtraMenus& menus) {
  QKFilesSheet sheet;
  if (!record) return sheet;
  auto& items = sheet.items;
  if (isSupportedPackageType(*record)) items.push_back(Action::openPackage);
  // The manual exchange is offered for files and folders alike; the two timed ones need a folder
  // as well as their menu.
  if (menus.manual) items.push_back(Action::fileExchange);
  if (menus.timer && record->isDir) items.push_back(Action::fileTimeExchange);
  if (menus.timerCancel && record->isDir) items.push_back(Action::fileTimeCancelExchange);
  // The two editors exclude each other. A record that asks for the office suite and is refused
  // does not fall back to the document editor; the refusal is reported through the flag instead.
  if (record->wpsOnlineEditingEnable) {
    if (Privileges::canWpsOnlineEditing(record)) {
      items.push_back(Action::wpsOnlineEditing);
    } else {
      sheet.onlineEditingRefused = true;
    }
  } else if (Privileges::canOpenvDocsEditWith(record)) {
    items.push_back(Action::vOfficeOnlineEditing);
  }
  // Two independent tests: a record with link rights and a code gets both link items, one with a
  // code alone gets just the share item.
  if (Privileges::canCreateLinkWithModel(record)) items.push_back(Action::createDelivery);
  if (hasText(record->delivery_code)) items.push_back(Action::shareDelivery);
  if (inSpace(*record, "ent")) items.push_back(Action::fileReference);
  if (Privileges::canCommentWithModel(record)) items.push_back(Action::comment);
  items.push_back(isFavourite(*record) ? Action::cancelCollect : Action::collect);
  if (Privileges::canDownloadWithModel(record)) items.push_back(Action::download);
  // A folder of kind 3 takes no copies of itself beside it.
  const bool kindTakesCopies = record->dir_type.get() != std::optional<int64_t>(3);
  appendFileOperations(items, record,
                       Privileges::canCopyWithModel(record) && Privileges::canCopyToDirFileModel(folder) &&
                           kindTakesCopies);
  if (Privileges::canAuthorizationWithFileModel(record)) items.push_back(Action::authoriseManager);
  if (Privileges::canSharedWithFileModel(record)) {
    // One right leads to either item; what changes it is whether the record is already shared.
    items.push_back(record->is_Shared ? Action::shareManager : Action::share);
  }
  appendRenameToProperty(items, record);
  return sheet;
}

QKFilesSheet QKFilesEditionRules::sheetVersionPublic(const Model& record, const Model& folder) {
  QKFilesSheet sheet;
  if (!record) return sheet;
  auto& items = sheet.items;
  // Here an existing code replaces creation, unlike in the private sheet. A record with a code but
  // neither an upload-link nor a download-link right gets no link item at all.
  if (!hasText(record->delivery_code)) {
    if (Privileges::canCreateLinkWithModel(record)) items.push_back(Action::createDelivery);
  } else {
    const int32_t mask = record->accessModeValue();
    if (QKPrivilege::canCreateUploadLink(mask) || QKPrivilege::canCreateDownloadLink(mask)) {
      items.push_back(Action::shareDelivery);
    }
  }
  if (record->canComment()) items.push_back(Action::comment);
  // A favourite offers both adding again and removing, where the private sheet offers removal
  // alone.
  if (isFavourite(*record)) {
    items.push_back(Action::recollect);
    items.push_back(Action::cancelCollect);
  } else {
    items.push_back(Action::collect);
  }
  if (Privileges::canDownloadWithModel(record)) items.push_back(Action::download);
  // Authorisation belongs to the enterprise space and sharing to the personal one, so a record
  // never shows both.
  if (Privileges::canAuthorizationWithFileModel(record) && inSpace(*record, "ent")) {
    items.push_back(Action::authoriseManager);
  }
  if (Privileges::canSharedWithFileModel(record) && inSpace(*record, "self")) {
    items.push_back(record->is_Shared ? Action::shareManager : Action::share);
  }
  appendFileOperations(items, record,
                       Privileges::canCopyWithModel(record) && Privileges::canCopyToDirFileModel(folder));
  appendRenameToProperty(items, record);
  return sheet;
}

const std::vector<QKFilesToolItem>& QKFilesEditionRules::toolItemsVersionPrivate() {
  // Built once and returned by reference, so callers may index it on each tap. Positions differ
  // between editions: index 2 is fileShare here and remove in the public list.
  static const std::vector<Item> items = {Item::download,     Item::collect,        Item::fileShare,
                                          Item::fileCopy,     Item::fileExchange,   Item::fileCreateCopy,
                                          Item::fileMove,     Item::remove};
  return items;
}

const std::vector<QKFilesToolItem>& QKFilesEditionRules::toolItemsVersionPublic() {
  static const std::vector<Item> items = {Item::download, Item::collect, Item::remove,
                                          Item::fileCopy, Item::fileMove};
  return items;
}

QKFilesToolBarState QKFilesEditionRules::toolBarStateVersionPrivate(const Models& selection,
                                                                    const Model& folder) {
  QKFilesToolBarState state;
  // Leaves everything off and collectSelected false before the plural rights checks see an empty
  // list.
  if (selection.empty()) return state;
  auto& on = state.enabled;
  if (Privileges::canDownloadWithModels(selection)) on.push_back(Item::download);
  // Needs no right and takes any number of records, whereas sharing on the next line needs exactly
  // one.
  on.push_back(Item::collect);
  if (selection.size() == 1) on.push_back(Item::fileShare);
  const bool copy = Privileges::canCopyWithModels(selection);
  if (copy) on.push_back(Item::fileCopy);
  if (copy && Privileges::canCopyToDirFileModel(folder)) on.push_back(Item::fileCreateCopy);
  if (Privileges::canMoveWithModels(selection)) on.push_back(Item::fileMove);
  if (Privileges::canDeleteWithModels(selection)) on.push_back(Item::remove);
  state.collectSelected = everyFavourite(selection);
  return state;
}

QKFilesToolBarState QKFilesEditionRules::toolBarStateVersionPublic(const Models& selection) {
  QKFilesToolBarState state;
  if (selection.empty()) return state;
  auto& on = state.enabled;
  if (Privileges::canDownloadWithModels(selection)) on.push_back(Item::download);
  // Two favourites selected together therefore show neither an enabled nor a selected collect
  // item.
  if (selection.size() == 1) {
    on.push_back(Item::collect);
    state.collectSelected = everyFavourite(selection);
  }
  if (Privileges::canDeleteWithModels(selection)) on.push_back(Item::remove);
  if (Privileges::canCopyWithModels(selection)) on.push_back(Item::fileCopy);
  if (Privileges::canMoveWithModels(selection)) on.push_back(Item::fileMove);
  return state;
}

bool QKFilesEditionRules::asksShareConfirmationVersionPrivate(
    const std::shared_ptr<ErrorInfo>& /*error*/,
    const std::optional<std::string>& status) {
  // Judged by status alone; a missing status, as when no response came, asks nothing.
  return status && *status == kShareRefusalStatus;
}

bool QKFilesEditionRules::asksShareConfirmationVersionPublic(
    const std::shared_ptr<ErrorInfo>& error,
    const std::optional<std::string>& /*status*/) {
  // Judged by the server's code alone, so a 412 with another code is not put to the user.
  return error && error->code && *error->code == kShareRefusalCode;
}
