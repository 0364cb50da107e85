#include "transfer/screens/lists/QKFileTransmissionDownloadDataSource.h"

#include <unordered_set>

#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFileModelHelper.h"
#include "files/model/QKFilePathText.h"
#include "files/model/QKFileServiceProtocol.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSURL.h"
#include "platform/runtime/ClassBuilder.h"
#include "transfer/screens/lists/QKTransmissionListLook.h"
#include "preview/QKPreviewHelper.h"
#include "preview/QKPreviewRequest.h"
#include "preview/QKPreviewResponse.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "transfer/engine/QKFileListModelTransmission.h"
#include "transfer/screens/lists/QKTransmissionCompletedTableViewCells.h"
#include "transfer/screens/lists/QKTransmissionLoadingTableViewCell.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKFileTransmissionDownloadDataSource, QKFileTransmissionListDataSource);
QK_CLASS(QKFileTransmissionDownloadDataSourceVersionPublic, QKFileTransmissionDownloadDataSource);
QK_CLASS(QKFileTransmissionDownloadDataSourceVersionPrivate, QKFileTransmissionDownloadDataSource);

using namespace QKTransmissionListLook;

namespace {

constexpr uint32_t kDeleteColour = 0xFF3D3C;
constexpr uint32_t kUpdateColour = 0x0A64FA;

std::shared_ptr<QKActionSheetItem> sheetItem(const char* titleKey, const char* icon) {
  auto item = QKActionSheetItem::defaultItem();
  item->title = localized(titleKey);
  item->iconName = std::string(icon);
  item->selectedIconName = std::string(icon) + "_selected";
  return item;
}

// Whether the path lies inside the downloaded files' folder.
bool isUnderDownloadFolder(const std::string& path) {
  const std::string root = (platform::AppDirectories::documents() / "File").string() + "/";
  return path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
         path.find("/../") == std::string::npos;
}

}  // namespace

const std::shared_ptr<QKBottomToolBarItem>& QKFileTransmissionDownloadDataSource::downloadItem() {
  if (!downloadItem_) downloadItem_ = QKBottomToolBarItem::itemWithCommonType(QKBottomToolBarItemTypeUpdate);
  return downloadItem_;
}

const std::shared_ptr<QKBottomToolBarItem>& QKFileTransmissionDownloadDataSource::deleteItem() {
  if (!deleteItem_) deleteItem_ = QKBottomToolBarItem::itemWithCommonType(QKBottomToolBarItemTypeDelete);
  return deleteItem_;
}

const std::shared_ptr<QKActionSheetItem>& QKFileTransmissionDownloadDataSource::downloadActionItem() {
  if (!downloadActionItem_) downloadActionItem_ = sheetItem("Update", "qk_actionsheet_update");
  return downloadActionItem_;
}

const std::shared_ptr<QKActionSheetItem>& QKFileTransmissionDownloadDataSource::deleteActionItem() {
  if (!deleteActionItem_) deleteActionItem_ = sheetItem("delete", "qk_actionsheet_delete");
  return deleteActionItem_;
}

const std::shared_ptr<QKActionSheetItem>& QKFileTransmissionDownloadDataSource::shareOutActionItem() {
  if (!shareOutActionItem_) shareOutActionItem_ = sheetItem("Third party opens", "qk_actionsheet_shareout");
  return shareOutActionItem_;
}

const std::shared_ptr<QKActionSheet>& QKFileTransmissionDownloadDataSource::moreActionSheet() {
  if (!moreActionSheet_) {
    const platform::UIColor grey = qk_colorWithRGB(0xF8F8F8);
    moreActionSheet_ = QKActionSheet::actionSheetWithConfigUseBlock([grey](QKActionSheetConfig& config) {
      config.setTitleSeparatorColor()(qk_colorWithRGB(0xC6CDD7, 0.4));
      config.setContentBackgroundColor()(grey);
      config.setTitleBackgroundColor()(grey);
      config.setItemHeight()(100);
      config.setItemImageSize()(56);
      config.setItemSpaceBetweenImageAndTitle()(8);
      config.setItemLineSpace()(0);
    });
    moreActionSheet_->setCancelTitle(localized("cancel"));
    moreActionSheet_->setDataSource(sharedAs<QKFileTransmissionDownloadDataSource>());
    moreActionSheet_->setDelegate(sharedAs<QKFileTransmissionDownloadDataSource>());
  }
  return moreActionSheet_;
}

void QKFileTransmissionDownloadDataSource::registerCellClassWithTableView(platform::UITableView& table) {
  QKFileTransmissionListDataSource::registerCellClassWithTableView(table);
  table.registerClassForCellReuseIdentifier<QKTransmissionDownloadedTableViewCell>(
      QKTransmissionDownloadedTableViewCell::reuseIdentifier(), userContext());
}

std::shared_ptr<QKSelectableTableViewCell> QKFileTransmissionDownloadDataSource::completedCell(
    QKSelectableTableView& table,
    const Model& model,
    const platform::NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKTransmissionDownloadedTableViewCell>(
      table.dequeueReusableCellWithIdentifier(QKTransmissionDownloadedTableViewCell::reuseIdentifier()));
  if (!cell) cell = makeWithUserContext<QKTransmissionDownloadedTableViewCell>();
  cell->updateCellWithObj(model);
  std::weak_ptr<QKFileTransmissionDownloadDataSource> weak = sharedAs<QKFileTransmissionDownloadDataSource>();
  cell->setMoreButtonTapedBlock([weak, path](platform::UIButton&) {
    if (auto self = weak.lock()) self->_handleMoreButtonTapedAtIndexPath(path);
  });
  return cell;
}

std::optional<std::vector<std::shared_ptr<platform::UIButton>>>
QKFileTransmissionDownloadDataSource::tableViewSwipeButtonsForCell(QKSelectableTableView&,
                                                                   QKSelectableTableViewCell&,
                                                                   const platform::NSIndexPath& path) {
  std::vector<std::shared_ptr<platform::UIButton>> buttons{swipeButton("delete", kDeleteColour)};
  if (dataSource()->modelTypeOfRowAtIndexPath(path) == QKTransmissionTableViewSource::kCompletedSection)
    buttons.push_back(swipeButton("Update", kUpdateColour));
  return buttons;
}

void QKFileTransmissionDownloadDataSource::tableViewDidTapedSwipeButtonWithIndex(
    QKSelectableTableView&,
    unsigned long index,
    QKSelectableTableViewCell&,
    const std::optional<platform::NSIndexPath>& path) {
  if (!path) return;
  const Model model = dataSource()->fileModelOfRowAtIndexPath(*path);
  if (dataSource()->modelTypeOfRowAtIndexPath(*path) == QKTransmissionTableViewSource::kTransmissingSection ||
      index == 0) {
    _deleteFielModel(model);
  } else {
    _updateFileModel(model);
  }
}

std::vector<std::shared_ptr<QKBottomToolBarItem>> QKFileTransmissionDownloadDataSource::bottomBarItems() {
  const Models selected = selectedFileModels();
  deleteItem()->enable = !selected.empty();
  bool anyTransferring = false;
  if (!selected.empty()) {
    // One set of the transferring items: a long selection stays linear.
    const auto& transferring = dataSource()->transmissingItems();
    std::unordered_set<const QKFileListModel*> running;
    if (transferring)
      for (const Model& model : *transferring) running.insert(model.get());
    for (const Model& model : selected) {
      if (running.count(model.get())) {
        anyTransferring = true;
        break;
      }
    }
  }
  downloadItem()->enable = !selected.empty() && !anyTransferring;
  return {downloadItem(), deleteItem()};
}

void QKFileTransmissionDownloadDataSource::bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) {
  if (item == downloadItem()) {
    _updateSelectedFileModels();
  } else if (item == deleteItem()) {
    _deleteSelectedFileModels();
  }
  endSelecting();
}

// The more menu ---------------------------------------------------------------------------

long QKFileTransmissionDownloadDataSource::numberOfItemsAtActionSheet(QKActionSheet&) {
  return static_cast<long>(actionItems_.size());
}

std::shared_ptr<QKActionSheetItem> QKFileTransmissionDownloadDataSource::actionSheetItemAtIndex(QKActionSheet&,
                                                                                               long index) {
  if (index < 0 || static_cast<size_t>(index) >= actionItems_.size()) return nullptr;
  return actionItems_[static_cast<size_t>(index)];
}

void QKFileTransmissionDownloadDataSource::actionSheetDidDismissedAfterTapItem(
    QKActionSheet& sheet,
    const std::shared_ptr<QKActionSheetItem>& item,
    long) {
  const Model model = std::dynamic_pointer_cast<QKFileListModel>(sheet.object());
  if (item == downloadActionItem()) {
    _updateFileModel(model);
  } else if (item == deleteActionItem()) {
    _deleteFielModel(model);
  } else if (item == shareOutActionItem()) {
    openByOtherAppWithFileModel(model);
  }
}

void QKFileTransmissionDownloadDataSource::_handleMoreButtonTapedAtIndexPath(const platform::NSIndexPath& path) {
  if (isSelecting()) return;
  const Model model = dataSource()->fileModelOfRowAtIndexPath(path);
  if (!model) return;
  auto& sheet = moreActionSheet();
  sheet->setObject(model);
  if (offersOpenIn()) {
    actionItems_ = {shareOutActionItem(), downloadActionItem(), deleteActionItem()};
  } else {
    actionItems_ = {downloadActionItem(), deleteActionItem()};
  }
  sheet->setTitle(QKFilePathText::lastComponent(model->fileName.value_or("")));
  sheet->show();
}

// Preview and open-in ---------------------------------------------------------------------

void QKFileTransmissionDownloadDataSource::_previewFileModel(const Model& model, QKSelectableTableView& table) {
  if (!model || qk_transmissionState(*model) != kQKTransmissionStateFinished) return;
  auto preview = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
  if (!preview) return;
  auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(model);
  request->previewMode = QKPreviewRequest::kLocalFileMode;
  request->fileModels = dataSource()->completedFileModels();
  if (auto path = dataSource()->indexPathForFileModel(model)) {
    if (auto cell = std::dynamic_pointer_cast<QKTransmissionDownloadedTableViewCell>(table.cellForRowAtIndexPath(*path))) {
      request->defaultReferenceView = cell->iconImageView();
      request->defaultReferenceImage = cell->iconImageView()->image();
    }
  }
  request->editable = false;
  preview->previewFileWithRequest(request, [](const std::shared_ptr<QKPreviewResponse>& response) {
    if (response && !response->isSucceed) QKHUDHelper::showToastWithMessage(messageOf(response->error));
  });
}

void QKFileTransmissionDownloadDataSource::openByOtherAppWithFileModel(const Model& model) {
  if (!model) return;
  // An edited copy coming back from the other app is recognised.
  if (auto files = QKMediator::sharedInstance().service<QKFileServiceProtocol>())
    files->addLocalEditMonitorWithFileModel(model);
  std::weak_ptr<QKFileTransmissionDownloadDataSource> weak = sharedAs<QKFileTransmissionDownloadDataSource>();
  // The copy's whole-file hash is read off the main queue.
  QKPreviewHelper::previewFileLocalPathWithPreviewFileModel(model, [weak](const std::optional<std::string>& path) {
    auto self = weak.lock();
    if (!self) return;
    self->openByOtherAppWithLocalFilePath(path && isUnderDownloadFolder(*path) ? path : std::nullopt);
  });
}

void QKFileTransmissionDownloadDataSource::openByOtherAppWithLocalFilePath(const std::optional<std::string>& path) {
  if (!path || path->empty()) return QKHUDHelper::showToastWithMessage(localized("local file not found"));
  if (platform::UIDocumentInteractionController::isRunnableFile(*path))
    return QKHUDHelper::showToastWithMessage(localized("This file cannot be opened with other applications"));
  auto url = platform::NSURL::fileURLWithPath(*path);
  if (!documentInteractionController_) {
    documentInteractionController_ = platform::UIDocumentInteractionController::interactionControllerWithURL(url);
    documentInteractionController_->setDelegate(sharedAs<QKFileTransmissionDownloadDataSource>());
  }
  documentInteractionController_->setURL(url);
  (void)documentInteractionController_->presentOpenInMenuFromRect({}, screenView(), true);
}

// Updates ---------------------------------------------------------------------------------

void QKFileTransmissionDownloadDataSource::_updateFileModel(const Model& model) {
  if (!model) return;
  QKHUDHelper::showHUDLoadingInView(screenView());
  std::weak_ptr<QKFileTransmissionDownloadDataSource> weak = sharedAs<QKFileTransmissionDownloadDataSource>();
  QKFileModelHelper::checkIsLatestWithLocalFileModel(
      model, [weak, model](bool latest, const Model& newer, const std::shared_ptr<ErrorInfo>& error) {
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->screenView());
        if (error) return QKHUDHelper::showToastWithMessage(messageOf(error), self->screenView());
        if (latest || !newer) return QKHUDHelper::showToastWithMessage(localized("no need to update"));
        self->replaceOutdated({model}, {newer});
      });
}

void QKFileTransmissionDownloadDataSource::_updateSelectedFileModels() {
  const Models selected = selectedFileModels();
  if (selected.empty()) return;
  QKHUDHelper::showHUDLoadingInView(screenView());
  std::weak_ptr<QKFileTransmissionDownloadDataSource> weak = sharedAs<QKFileTransmissionDownloadDataSource>();
  QKFileModelHelper::checkIsLatestWithLocalFileModels(
      selected, [weak](bool allLatest, const std::vector<QKFileModelHelper::Outdated>& outdated,
                       const std::shared_ptr<ErrorInfo>& error) {
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->screenView());
        if (error) QKHUDHelper::showToastWithMessage(messageOf(error), self->screenView());
        if (outdated.empty()) {
          if (allLatest) QKHUDHelper::showToastWithMessage(localized("no need to update"));
          return;
        }
        Models locals, latest;
        for (const auto& pair : outdated) {
          locals.push_back(pair.local);
          latest.push_back(pair.latest);
        }
        self->replaceOutdated(locals, latest);
      });
}

void QKFileTransmissionDownloadDataSource::replaceOutdated(const Models& locals, const Models& latest) {
  // The old entry goes first, so the list never holds two of one file.
  _deleteFileModels(locals);
  _downloadFileModels(latest);
}

void QKFileTransmissionDownloadDataSource::_downloadFileModel(const Model& model) {
  if (auto list = transmission(); list && model) list->addToTransmissionWithFileModel(model);
}

void QKFileTransmissionDownloadDataSource::_downloadFileModels(const Models& models) {
  if (auto list = transmission(); list && !models.empty()) list->addToTransmissionWithFileModels(models);
}

void QKFileTransmissionDownloadDataSource::_reloadTableViewCellAtIndexPath(const platform::NSIndexPath& path,
                                                                           const Model& model) {
  auto table = hostTable();
  if (!table) return;
  auto cell = table->cellForRowAtIndexPath(path);
  if (auto loading = std::dynamic_pointer_cast<QKTransmissionLoadingTableViewCell>(cell)) {
    loading->updateCellWithFileModel(model, true);
  } else if (auto base = std::dynamic_pointer_cast<QKCellConventions>(cell)) {
    base->updateCellWithObj(model);
  }
}
