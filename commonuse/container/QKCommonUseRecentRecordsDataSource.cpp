/*
 * Extends the public recent-records source with a "more" sheet for a row, its own handling of
 * share links, and guards on swipe buttons. Tapping "more" looks up the record, stores it on a
 * reused sheet and fills the action list from the record's type, state and privileges; on
 * dismissal the tapped item is matched by pointer and applied to the stored record. Row taps,
 * swipes and bar taps enter through the table's callbacks, and what is not special here falls
 * through to the base class. Collecting and locating go through services found at the mediator,
 * and are skipped when no service is found.
 */
#include "commonuse/container/QKCommonUseRecentRecordsDataSource.h"

#include <filesystem>

#include "analytics/QKOstrelTools.h"
#include "app/framework/QKMediator.h"
#include "commonuse/model/QKCollectServiceProtocol.h"
#include "commonuse/screens/QKCommonBarActions.h"
#include "commonuse/service/QKCommonUseRecentRows.h"
#include "files/browse/QKFilesEditionRules.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/model/QKFileServiceProtocol.h"
#include "messages/web/QKWebViewControllerProtocol.h"
#include "platform/foundation/NSURL.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/runtime/ClassBuilder.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKCommonUseRecentRecordsDataSource, QKCommonRecentDataSourceVersionPublic);

// Builds the sheet and its items together, once. The items have to remain the same objects
// afterwards, because actionSheetDidDismissedAfterTapItem() recognises them by pointer, not by
// title.
const std::shared_ptr<QKActionSheet>& QKCommonUseRecentRecordsDataSource::moreActionSheet() {
  if (!moreActionSheet_) {
    auto self = sharedAs<QKCommonUseRecentRecordsDataSource>();
    moreActionSheet_ = qk_commonUseMoreActionSheet(self, self);
    downloadActionItem_ =
        qk_commonUseSheetItem("Download", "qk_actionsheet_download", "qk_actionsheet_download_selected");
    deleteActionItem_ = qk_commonUseSheetItem("delete", "qk_actionsheet_delete", "qk_actionsheet_delete_selected");
    collectActionItem_ =
        qk_commonUseSheetItem("Add To Favorite", "qk_actionsheet_collect", "qk_actionsheet_collect_seleted");
    // Has the same title as the collect item but other icons; it is offered for a file that is
    // already a favourite, and both items lead to _collectFileModel().
    recollectActionItem_ =
        qk_commonUseSheetItem("Add To Favorite", "qk_actionsheet_recollect", "qk_actionsheet_recollect_selected");
    cancelCollectActionItem_ =
        qk_commonUseSheetItem("Unsubscribe", "qk_actionsheet_uncollect", "qk_actionsheet_uncollect");
    shareActionItem_ =
        qk_commonUseSheetItem("Share Link", "qk_actionsheet_create_delivery", "qk_actionsheet_create_delivery_selected");
    locationActionItem_ =
        qk_commonUseSheetItem("File Location", "qk_actionsheet_location", "qk_actionsheet_location_selected");
  }
  return moreActionSheet_;
}

std::shared_ptr<QKSelectableTableViewCell> QKCommonUseRecentRecordsDataSource::tableViewCellForRowAtIndexPath(
    QKSelectableTableView& table,
    const platform::NSIndexPath& path) {
  auto cell = QKCommonRecentDataSourceVersionPublic::tableViewCellForRowAtIndexPath(table, path);
  // The cell stores the closure, so it captures the source and the cell weakly: a strong capture
  // of the cell would be a cycle, and one of the source would let a cell keep it alive.
  std::weak_ptr<QKCommonUseRecentRecordsDataSource> weak = sharedAs<QKCommonUseRecentRecordsDataSource>();
  // Only the row number is captured, and the tap rebuilds the path in section 0. The block is set
  // again whenever a cell passes through here, which gives a reused cell its new row.
  const long row = path.row;
  std::weak_ptr<QKSelectableTableViewCell> weakRow = cell;
  auto more = [weak, weakRow, row](platform::UIButton&) {
    if (auto self = weak.lock()) {
      self->_handleMoreButtonTapedForCell(weakRow.lock().get(), platform::NSIndexPath::indexPathForRow(row, 0));
    }
  };
  // File rows and share-link rows are different cell classes with the same block; a cell of
  // neither class gets no handler.
  if (auto file = std::dynamic_pointer_cast<QKCommonUseRecentFileTableViewCell>(cell)) file->moreButtonTapedBlock = more;
  if (auto link = std::dynamic_pointer_cast<QKCommonUseRecentDeliveryTableViewCell>(cell)) link->moreButtonTapedBlock = more;
  qk_addLinesForCell(table, *cell, path,
                     QKCellLines{.leftMargin = 57, .lineColor = qk_colorWithRGB(0xC6CDD7, 0.4), .needFooterLine = true});
  return cell;
}

// Works from the path alone. The cell argument may be null, since the caller obtains it from a
// weak pointer.
void QKCommonUseRecentRecordsDataSource::_handleMoreButtonTapedForCell(QKSelectableTableViewCell*,
                                                                       const platform::NSIndexPath& path) {
  auto screen = editableTableViewController();
  // While rows are being selected the button is ignored, so the sheet cannot open over a selection
  // in progress.
  if (screen && screen->selectableTableView()->isSelecting()) return;
  auto record = recordAt(path);
  if (!record) return;
  // Has to come before the pushes below: the item members are null until the first call has built
  // them.
  auto sheet = moreActionSheet();
  const auto& file = record->fileModel;
  // Needs both the file type and a model. The title below asks only for a model, so a record can
  // have a title and still get no file actions.
  const bool isFile = record->type == QKCommonUseRecentInfo::kFileType && file;
  // The record travels with the sheet, so the chosen action applies to it even if the rows have
  // moved by the time the sheet closes.
  sheet->setObject(record);
  // Keeps the last path component: "docs/plan.txt" becomes "plan.txt". A missing name or model
  // gives an empty title.
  sheet->setTitle(file ? std::filesystem::path(file->fileName.value_or("")).filename().string() : std::string());
  // The list outlives a showing, so without this the previous row's actions would still be in it.
  actionItems_.clear();
  if (isFile && file->fileState != QKFileListModel::kFileStateDeleted && QKPriviligeHelper::canDownloadWithModel(file))
    actionItems_.push_back(downloadActionItem_);
  // Delete is offered for any record, and for a share link it is the single entry. A favourite
  // file that exists and may be downloaded and linked gets six: download, delete, recollect,
  // cancel collect, share and location.
  actionItems_.push_back(deleteActionItem_);
  if (isFile) {
    if (QKFilesEditionRules::isFavourite(*file)) {
      actionItems_.push_back(recollectActionItem_);
      actionItems_.push_back(cancelCollectActionItem_);
    } else {
      actionItems_.push_back(collectActionItem_);
    }
    if (QKPriviligeHelper::canCreateLinkWithModel(file)) actionItems_.push_back(shareActionItem_);
    if (!file->isDeleted()) actionItems_.push_back(locationActionItem_);
  }
  sheet->show();
}

void QKCommonUseRecentRecordsDataSource::actionSheetDidDismissedAfterTapItem(
    QKActionSheet& sheet,
    const std::shared_ptr<QKActionSheetItem>& item,
    long) {
  // Anything on the sheet that is not a recent record casts to null, and the tap is dropped.
  auto record = std::dynamic_pointer_cast<QKCommonUseRecentInfo>(sheet.object());
  if (!record) return;
  const auto& file = record->fileModel;
  if (item == downloadActionItem_) {
    // A single record is wrapped in a list, because the download and delete helpers take several.
    _downloadRecentInfos({record});
  } else if (item == deleteActionItem_) {
    _deleteRecentInfos({record});
  } else if (item == collectActionItem_ || item == recollectActionItem_) {
    // The file may be null here; this helper and the cancel one check it themselves.
    _collectFileModel(file);
  } else if (item == cancelCollectActionItem_) {
    _cancelCollectFileModel(file);
  } else if (item == shareActionItem_) {
    _shareFileModel(file);
  } else if (item == locationActionItem_ && file) {
    if (auto service = QKMediator::sharedInstance().service<QKFileServiceProtocol>()) {
      service->locateFileWithFileModel(file, true, true);
    }
  }
}

void QKCommonUseRecentRecordsDataSource::tableViewDidSelectedCell(QKSelectableTableView&,
                                                                  QKSelectableTableViewCell*,
                                                                  const platform::NSIndexPath& path) {
  _handleSelectCellAtIndexPath(path);
}

void QKCommonUseRecentRecordsDataSource::_handleSelectCellAtIndexPath(const platform::NSIndexPath& path) {
  auto record = recordAt(path);
  if (!record) return;
  // Share links open in a web screen; all other types keep the base class's way of opening.
  if (record->type != QKCommonUseRecentInfo::kShareLinkType) {
    QKCommonRecentDataSourceVersionPublic::_handleSelectCellAtIndexPath(path);
    return;
  }
  // A record without a delivery URL passes a null URL on; if no web screen comes back, the tap
  // ends without presenting anything.
  auto url = record->deliveryURL ? platform::NSURL::URLWithString(*record->deliveryURL) : nullptr;
  auto web = qk_commonWebScreen(userSession(), url, 0);
  if (!web) return;
  QKMediator::sharedInstance().navigator().presentServiceWithAnimated(std::dynamic_pointer_cast<platform::Object>(web),
                                                                      true);
}

void QKCommonUseRecentRecordsDataSource::bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) {
  // The null test matters: without it a null item would match a bar item that is itself null, and
  // start that action.
  if (item && item == downloadItem()) {
    QKOstrelTools::download_click_select();
    _downloadSelectedRecentInfos();
  } else if (item && item == deleteItem()) {
    _deleteSelectedRecentInfos();
  } else if (item && item == collectItem()) {
    _collectSelectedFileModes();
  }
  // Runs for any tap, even one that matched no action, and after the action has started. When the
  // tap came through a page, the page turns selection off once more, which repeats the same
  // request.
  if (auto screen = editableTableViewController()) screen->setSelecting(false);
}

std::optional<std::vector<std::shared_ptr<platform::UIButton>>>
QKCommonUseRecentRecordsDataSource::tableViewSwipeButtonsForCell(QKSelectableTableView& table,
                                                                 QKSelectableTableViewCell& cell,
                                                                 const platform::NSIndexPath& path) {
  return _rightButtonsForCell(table, cell, path);
}

std::optional<std::vector<std::shared_ptr<platform::UIButton>>>
QKCommonUseRecentRecordsDataSource::_rightButtonsForCell(QKSelectableTableView& table,
                                                         QKSelectableTableViewCell& cell,
                                                         const platform::NSIndexPath& path) {
  auto record = recordAt(path);
  // A record without a file model gets no swipe buttons, though its "more" sheet still offers
  // delete.
  if (!record || !record->fileModel) return std::nullopt;
  return QKCommonRecentDataSourceVersionPublic::tableViewSwipeButtonsForCell(table, cell, path);
}

void QKCommonUseRecentRecordsDataSource::tableViewDidTapedSwipeButtonWithIndex(
    QKSelectableTableView& table,
    unsigned long index,
    QKSelectableTableViewCell& cell,
    const std::optional<platform::NSIndexPath>& path) {
  _handleRightButtonTapedWithIndex(table, index, cell, path);
}

void QKCommonUseRecentRecordsDataSource::_handleRightButtonTapedWithIndex(
    QKSelectableTableView& table,
    unsigned long index,
    QKSelectableTableViewCell& cell,
    const std::optional<platform::NSIndexPath>& path) {
  // Checked again at the tap, because the path is optional here and the record is looked up
  // afresh; the condition mirrors the one that decided whether to show buttons.
  auto record = recordAt(path);
  if (!record || !record->fileModel) return;
  QKCommonRecentDataSourceVersionPublic::tableViewDidTapedSwipeButtonWithIndex(table, index, cell, path);
}

void QKCommonUseRecentRecordsDataSource::_collectFileModel(const File& file) {
  auto service = QKMediator::sharedInstance().service<QKCollectServiceProtocol>();
  if (!file || !service) return;
  // The empty callback means the outcome of adding a favourite is not reported from here, unlike
  // cancelling, which shows progress and a message.
  service->collectFileModel(file, true, [](bool) {});
}

void QKCommonUseRecentRecordsDataSource::_cancelCollectFileModel(const File& file) {
  auto service = QKMediator::sharedInstance().service<QKCollectServiceProtocol>();
  if (!file || !service) return;
  // The request may finish after the list is gone; the weak pointer lets the callback return early
  // instead of prolonging the source's life.
  std::weak_ptr<QKCommonUseRecentRecordsDataSource> weak = sharedAs<QKCommonUseRecentRecordsDataSource>();
  // Shown only after the guards above, so an early return cannot leave a loading view on the
  // screen.
  if (auto screen = editableTableViewController()) QKHUDHelper::showHUDLoadingInView(screen->view());
  service->collectFileModel(file, false, [weak](bool success) {
    auto self = weak.lock();
    if (!self) return;
    // The screen is looked up again because it may have gone in the meantime. Hiding comes before
    // the success test, so a failed request clears the loading view too, but shows no message.
    if (auto host = self->editableTableViewController()) QKHUDHelper::hideHUDLoadingInView(host->view());
    if (success) QKHUDHelper::showToastWithMessage(QKUnity::getLocalizedString("Cancel success"));
  });
}

