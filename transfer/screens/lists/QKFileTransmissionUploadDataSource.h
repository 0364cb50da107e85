/*
 * Declares the upload data source and its two editions, which add no behaviour, only classes of
 * their own. The table and the bottom bar call the overrides, which lead to the preview, locate
 * and delete methods. Preview and locate share one private step that asks the server first.
 */
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "transfer/screens/lists/QKFileTransmissionListDataSource.h"
#include "ui/screens/QKBottomToolBarItem.h"

// The upload list of the transfer screen: a finished upload is previewed
// as the server has it now, and its row leads to the folder that received
// it; the multi-select bar has "delete" alone. Main thread only.
class QKFileTransmissionUploadDataSource : public QKFileTransmissionListDataSource {
  QK_OBJECT(QKFileTransmissionUploadDataSource)

 public:
  // QKUserContextClient is a virtual base, so the most derived class has to construct it; that is
  // why it is named here and again in both editions. The context is copied to both bases, since
  // moving it into the first would leave the second with null. The true marks the upload
  // direction.
  explicit QKFileTransmissionUploadDataSource(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileTransmissionListDataSource(context, true) {}

  const std::shared_ptr<QKBottomToolBarItem>& deleteItem();

  void registerCellClassWithTableView(platform::UITableView& table) override;
  std::optional<std::vector<std::shared_ptr<platform::UIButton>>> tableViewSwipeButtonsForCell(
      QKSelectableTableView&,
      QKSelectableTableViewCell&,
      const platform::NSIndexPath&) override;
  void tableViewDidTapedSwipeButtonWithIndex(QKSelectableTableView&,
                                             unsigned long index,
                                             QKSelectableTableViewCell&,
                                             const std::optional<platform::NSIndexPath>& path) override;
  // Also brings the delete item's enabled state up to date, so a changed selection shows only
  // after this is asked again.
  std::vector<std::shared_ptr<QKBottomToolBarItem>> bottomBarItems() override;
  void bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) override;

  void _previewFileModel(const Model& model);
  void _locationFileModel(const Model& model);
  // The path is looked up in the table source at the time of the call, so it must belong to the
  // rows as they stand then.
  void _deleteFileModelAtIndexPath(const platform::NSIndexPath& path);

 protected:
  std::shared_ptr<QKSelectableTableViewCell> completedCell(QKSelectableTableView& table,
                                                           const Model& model,
                                                           const platform::NSIndexPath& path) override;
  // The table is not needed, because the preview service does the showing.
  void previewCompletedFileModel(const Model& model, QKSelectableTableView&) override { _previewFileModel(model); }

 private:
  // The server's record of the upload, then the step; a failure is toasted.
  void withServerRecord(const Model& model, std::function<void(const Model& server)> step);

  // Null until deleteItem() is first called; use the getter, not the field.
  std::shared_ptr<QKBottomToolBarItem> deleteItem_;
};

// Created by the screen's VersionPublic edition.
class QKFileTransmissionUploadDataSourceVersionPublic : public QKFileTransmissionUploadDataSource {
  QK_OBJECT(QKFileTransmissionUploadDataSourceVersionPublic)

 public:
  explicit QKFileTransmissionUploadDataSourceVersionPublic(
      std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileTransmissionUploadDataSource(context) {}
};

// Created by the screen's VersionPrivate edition.
class QKFileTransmissionUploadDataSourceVersionPrivate : public QKFileTransmissionUploadDataSource {
  QK_OBJECT(QKFileTransmissionUploadDataSourceVersionPrivate)

 public:
  explicit QKFileTransmissionUploadDataSourceVersionPrivate(
      std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileTransmissionUploadDataSource(context) {}
};
