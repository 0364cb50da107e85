#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/config/settings/QKSettingsStore.h"
#include "files/browse/QKFilesViewController.h"

// The Files tab of the private deployment. Beside the rules of the base
// screen it asks the server's extra menus before an entry's sheet and the
// tool bar's overflow (the exchange rules of that path), and adds online
// editing, the exchange between spaces, the quick-access link and copies
// in the listed folder. A deletion or rename the server refuses with 412
// (shared entries) is confirmed and sent again ignoring them. Main thread
// only.
class QKFilesViewControllerVersionPrivate : public QKFilesViewController {
  QK_OBJECT(QKFilesViewControllerVersionPrivate)

 public:
  static constexpr const char* kPasteContentKey = QKSettingsStore::kPasteContentKey;
  // Preview modes of the online editors.
  static constexpr long kPreviewModeDocsEditing = 3;
  static constexpr long kPreviewModeWpsEditing = 5;

  std::string currentVersion() const override { return "VersionPrivate"; }

  // The first page, then the user's document-editing switches, which land
  // when the user information comes back (the refresh never waits).
  void didStartRefresh() override;
  // The listed folder with its total size.
  void currentFileModelFromResponse(const std::shared_ptr<EntryResponse>& response) override;
  FileRecords fileModelsFromResponse(const std::shared_ptr<EntryResponse>& response) override;

  std::shared_ptr<QKBottomToolBar> bottomToolBar() override;
  long numberOfItemsAtBottomToolBar(QKBottomToolBar& bar) override;
  BarItem bottomToolBarItemAtIndex(QKBottomToolBar& bar, long index) override;
  void refreshBottomToolBar() override;
  void bottomToolBarTapItem(QKBottomToolBar& bar, const BarItem& item, long index) override;
  // Asks the listed folder's extra menus, then shows the overflow.
  bool bottomToolBarTapMoreItem(QKBottomToolBar& bar) override;

  // Asks the entry's extra menus; the sheet shows with the answer of the
  // latest such request only.
  void showMoreActionSheetWithFileModel(const FileRecord& file) override;
  void actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet, const Item& item,
                                           long index) override;

  void _collectSelectedFilesWithCollectFlag(bool collect) override;
  void _deleteFileModels(const FileRecords& files, bool ignoreShare) override;
  void _commentFileModel(const FileRecord& file) override;
  using QKFilesViewController::_renameFileModel;
  void _renameFileModel(const FileRecord& file, const std::string& name, bool ignoreShare) override;

  // Copies in the listed folder, renamed by the server.
  void _createCopyFileModel(const FileRecord& file);
  void _createCopyWithSelectedFileModels();
  void _createCopyOfFileModels(const FileRecords& files);
  void _openTovDocsEditWith(const FileRecord& file);
  void onlineEditingWithWps(const FileRecord& file);
  void _fileExchangeWithFileModel(const FileRecord& file);
  void _fileTimeExchangeWithFileModel(const FileRecord& file);
  void _fileTimeCancelExchangeWithFileModel(const FileRecord& file);
  // A short link of the entry onto the pasteboard, remembered so that the
  // app does not open its own link when it comes back.
  void _fileReferenceFileModel(const FileRecord& file);

 private:
  // Tags each sheet's extra-menus request: an older answer shows nothing.
  uint64_t sheetRequest_ = 0;

 public:
  explicit QKFilesViewControllerVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFilesViewController(context) {}
};
