/*
 * Makes the finished rows of the upload list and carries out what is done to them: preview, going
 * to the receiving folder, and deletion by swipe or bottom bar. Preview and location both pass
 * through withServerRecord, which first fetches the server's record and hands that on in place of
 * the local one. Both ways of deleting end in the base class's delete methods. Cell taps and
 * server replies hold this object weakly and do nothing once it is gone.
 */
#include "transfer/screens/lists/QKFileTransmissionUploadDataSource.h"

#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFileServiceProtocol.h"
#include "platform/runtime/ClassBuilder.h"
#include "transfer/screens/lists/QKTransmissionListLook.h"
#include "preview/QKPreviewRequest.h"
#include "preview/QKPreviewResponse.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "server/api/QKNetWork.h"
#include "transfer/screens/lists/QKTransmissionCompletedTableViewCells.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

using namespace QKTransmissionListLook;

QK_CLASS(QKFileTransmissionUploadDataSource, QKFileTransmissionListDataSource);
QK_CLASS(QKFileTransmissionUploadDataSourceVersionPublic, QKFileTransmissionUploadDataSource);
QK_CLASS(QKFileTransmissionUploadDataSourceVersionPrivate, QKFileTransmissionUploadDataSource);

// Made on first use and then kept. bottomBarTapedWithItem compares items by pointer, so a fresh
// item on each call would never match the one tapped.
const std::shared_ptr<QKBottomToolBarItem>& QKFileTransmissionUploadDataSource::deleteItem() {
  if (!deleteItem_) deleteItem_ = QKBottomToolBarItem::itemWithCommonType(QKBottomToolBarItemTypeDelete);
  return deleteItem_;
}

void QKFileTransmissionUploadDataSource::registerCellClassWithTableView(platform::UITableView& table) {
  QKFileTransmissionListDataSource::registerCellClassWithTableView(table);
  table.registerClassForCellReuseIdentifier<QKTransmissionUploadedTableViewCell>(
      QKTransmissionUploadedTableViewCell::reuseIdentifier(), userContext());
}

std::shared_ptr<QKSelectableTableViewCell> QKFileTransmissionUploadDataSource::completedCell(
    QKSelectableTableView& table,
    const Model& model,
    const platform::NSIndexPath&) {
  auto cell = std::dynamic_pointer_cast<QKTransmissionUploadedTableViewCell>(
      table.dequeueReusableCellWithIdentifier(QKTransmissionUploadedTableViewCell::reuseIdentifier()));
  // The cast gives null both when the table has no cell to reuse and when the cell is of another
  // class; either way a new one is made.
  if (!cell) cell = makeWithUserContext<QKTransmissionUploadedTableViewCell>();
  std::weak_ptr<QKFileTransmissionUploadDataSource> weak = sharedAs<QKFileTransmissionUploadDataSource>();
  // Set on each fill, reused cells included. The block lives in the cell, and a strong capture
  // would let a cell keep this data source alive.
  cell->setTargetDirPathTapedBlock([weak](const Model& tapped) {
    if (auto self = weak.lock()) self->_locationFileModel(tapped);
  });
  cell->updateCellWithObj(model);
  return cell;
}

std::optional<std::vector<std::shared_ptr<platform::UIButton>>>
QKFileTransmissionUploadDataSource::tableViewSwipeButtonsForCell(QKSelectableTableView&,
                                                                 QKSelectableTableViewCell&,
                                                                 const platform::NSIndexPath&) {
  return std::vector<std::shared_ptr<platform::UIButton>>{swipeButton("delete", 0xFF3D3C)};
}

void QKFileTransmissionUploadDataSource::tableViewDidTapedSwipeButtonWithIndex(
    QKSelectableTableView&,
    unsigned long index,
    QKSelectableTableViewCell&,
    const std::optional<platform::NSIndexPath>& path) {
  // Index 0 is the one button that tableViewSwipeButtonsForCell returns. A row without a path is
  // left alone.
  if (index == 0 && path) _deleteFileModelAtIndexPath(*path);
}

void QKFileTransmissionUploadDataSource::_deleteFileModelAtIndexPath(const platform::NSIndexPath& path) {
  _deleteFielModel(dataSource()->fileModelOfRowAtIndexPath(path));
}

std::vector<std::shared_ptr<QKBottomToolBarItem>> QKFileTransmissionUploadDataSource::bottomBarItems() {
  // The kept item is changed in place at each call: disabled with nothing selected, enabled from
  // one record on.
  deleteItem()->enable = !selectedFileModels().empty();
  return {deleteItem()};
}

void QKFileTransmissionUploadDataSource::bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) {
  // The deletion is asked for while selecting is still on, because leaving that mode first could
  // empty what it works on. Other items just end the selecting.
  if (item == deleteItem()) _deleteSelectedFileModels();
  endSelecting();
}

// Calls the step with a non-null record or not at all, so the steps need no check of their own.
// The loading indicator goes away before the step or the toast.
void QKFileTransmissionUploadDataSource::withServerRecord(const Model& model,
                                                          std::function<void(const Model& server)> step) {
  QKHUDHelper::showHUDLoadingInView(screenView());
  std::weak_ptr<QKFileTransmissionUploadDataSource> weak = sharedAs<QKFileTransmissionUploadDataSource>();
  userFacade()->requestMetadataWithLocalFileModel(
      model, [weak, step](bool success, const std::shared_ptr<ErrorInfo>& error, const Model& server) {
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->screenView());
        // A reply that reports success but brings no record counts as a failure too.
        if (!success || !server) return QKHUDHelper::showToastWithMessage(messageOf(error), self->screenView());
        step(server);
      });
}

void QKFileTransmissionUploadDataSource::_previewFileModel(const Model& model) {
  if (!model) return;
  withServerRecord(model, [](const Model& server) {
    auto preview = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
    if (!preview) return;
    auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(server);
    // The preview is given this single record, not the neighbouring uploads, and may not edit it.
    request->fileModels = {server};
    request->editable = false;
    preview->previewFileWithRequest(request, [](const std::shared_ptr<QKPreviewResponse>& response) {
      if (response && !response->isSucceed) QKHUDHelper::showToastWithMessage(messageOf(response->error));
    });
  });
}

void QKFileTransmissionUploadDataSource::_locationFileModel(const Model& model) {
  // A tap on the path while rows are being selected is ignored, so it cannot take the user away
  // from an unfinished selection.
  if (!model || isSelecting()) return;
  withServerRecord(model, [](const Model& server) {
    if (auto files = QKMediator::sharedInstance().service<QKFileServiceProtocol>())
      files->locateFileWithFileModel(server, true, true);
  });
}
