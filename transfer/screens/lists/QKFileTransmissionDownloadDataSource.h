#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UIDocumentInteractionController.h"
#include "transfer/screens/lists/QKFileTransmissionListDataSource.h"
#include "ui/screens/QKActionSheet.h"
#include "ui/screens/QKActionSheetItem.h"
#include "ui/screens/QKBottomToolBarItem.h"

// The download list of the transfer screen: the list's rows, its more
// menu (open in another app, update, delete), the update of outdated
// copies, the preview of a downloaded file and the multi-select bar
// ("update", "delete"). Main thread only.
class QKFileTransmissionDownloadDataSource : public QKFileTransmissionListDataSource,
                                             public QKActionSheetDataSource,
                                             public QKActionSheetDelegate,
                                             public platform::UIDocumentInteractionControllerDelegate {
  QK_OBJECT(QKFileTransmissionDownloadDataSource)

 public:
  explicit QKFileTransmissionDownloadDataSource(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileTransmissionListDataSource(context, false) {}

  const std::shared_ptr<QKBottomToolBarItem>& downloadItem();
  const std::shared_ptr<QKBottomToolBarItem>& deleteItem();
  const std::shared_ptr<QKActionSheet>& moreActionSheet();
  const std::shared_ptr<QKActionSheetItem>& downloadActionItem();
  const std::shared_ptr<QKActionSheetItem>& deleteActionItem();
  const std::shared_ptr<QKActionSheetItem>& shareOutActionItem();
  const std::vector<std::shared_ptr<QKActionSheetItem>>& actionItems() const { return actionItems_; }
  const std::shared_ptr<platform::UIDocumentInteractionController>& documentInteractionController() const {
    return documentInteractionController_;
  }

  void registerCellClassWithTableView(platform::UITableView& table) override;
  std::optional<std::vector<std::shared_ptr<platform::UIButton>>> tableViewSwipeButtonsForCell(
      QKSelectableTableView&,
      QKSelectableTableViewCell&,
      const platform::NSIndexPath& path) override;
  void tableViewDidTapedSwipeButtonWithIndex(QKSelectableTableView&,
                                             unsigned long index,
                                             QKSelectableTableViewCell&,
                                             const std::optional<platform::NSIndexPath>& path) override;
  std::vector<std::shared_ptr<QKBottomToolBarItem>> bottomBarItems() override;
  void bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) override;

  // The more menu.
  long numberOfItemsAtActionSheet(QKActionSheet&) override;
  std::shared_ptr<QKActionSheetItem> actionSheetItemAtIndex(QKActionSheet&, long index) override;
  void actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet,
                                           const std::shared_ptr<QKActionSheetItem>& item,
                                           long index) override;

  void _handleMoreButtonTapedAtIndexPath(const platform::NSIndexPath& path);
  void _previewFileModel(const Model& model, QKSelectableTableView& table);
  // Only the copy under Documents/File whose content matches the record's
  // hash is handed over; else "local file not found".
  void openByOtherAppWithFileModel(const Model& model);
  void openByOtherAppWithLocalFilePath(const std::optional<std::string>& path);
  // Checks the copy first: "no need to update", the error of a failed
  // check, or the newer record downloaded in place of the old.
  void _updateFileModel(const Model& model);
  // The same for the selection: only the outdated ones are downloaded
  // again, each as the newer record.
  void _updateSelectedFileModels();
  void _downloadFileModel(const Model& model);
  void _downloadFileModels(const Models& models);

 protected:
  std::shared_ptr<QKSelectableTableViewCell> completedCell(QKSelectableTableView& table,
                                                           const Model& model,
                                                           const platform::NSIndexPath& path) override;
  void previewCompletedFileModel(const Model& model, QKSelectableTableView& table) override {
    _previewFileModel(model, table);
  }
  void _reloadTableViewCellAtIndexPath(const platform::NSIndexPath& path, const Model& model) override;
  // The more menu's "Third party opens".
  virtual bool offersOpenIn() const { return true; }

 private:
  // Deletes the outdated records and downloads their newer ones.
  void replaceOutdated(const std::vector<Model>& locals, const std::vector<Model>& latest);

  std::shared_ptr<QKBottomToolBarItem> downloadItem_;
  std::shared_ptr<QKBottomToolBarItem> deleteItem_;
  std::shared_ptr<QKActionSheet> moreActionSheet_;
  std::shared_ptr<QKActionSheetItem> downloadActionItem_;
  std::shared_ptr<QKActionSheetItem> deleteActionItem_;
  std::shared_ptr<QKActionSheetItem> shareOutActionItem_;
  std::vector<std::shared_ptr<QKActionSheetItem>> actionItems_;
  std::shared_ptr<platform::UIDocumentInteractionController> documentInteractionController_;
};

class QKFileTransmissionDownloadDataSourceVersionPublic : public QKFileTransmissionDownloadDataSource {
  QK_OBJECT(QKFileTransmissionDownloadDataSourceVersionPublic)

 public:
  explicit QKFileTransmissionDownloadDataSourceVersionPublic(
      std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileTransmissionDownloadDataSource(context) {}
};

class QKFileTransmissionDownloadDataSourceVersionPrivate : public QKFileTransmissionDownloadDataSource {
  QK_OBJECT(QKFileTransmissionDownloadDataSourceVersionPrivate)

 public:
  explicit QKFileTransmissionDownloadDataSourceVersionPrivate(
      std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileTransmissionDownloadDataSource(context) {}
};
