#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/api/QKUserContextClient.h"
#include "transfer/engine/QKTransmissionInterface.h"
#include "transfer/screens/lists/QKTransmissionSectionView.h"
#include "transfer/screens/lists/QKTransmissionTableViewSource.h"
#include "ui/widgets/QKBaseEditableTableViewController.h"

class QKFileListModel;

// What the download and the upload list of the transfer screen share: one
// transfer list through a table source, its two headers, the rows of the
// transferring section, start and pause, the clear alerts, deletion, the
// empty state and the completion message. Only the screen's current data
// source touches the table; the hidden one still hears its list. Main
// thread only.
class QKFileTransmissionListDataSource : public QKBaseEditableTableViewControllerDataSource,
                                         public QKTransmissionTableViewSourceDelegate,
                                         public virtual QKUserContextClient {
  QK_OBJECT(QKFileTransmissionListDataSource)

 public:
  using Model = std::shared_ptr<QKFileListModel>;
  using Models = std::vector<Model>;
  using List = std::shared_ptr<QKTransmissionInterface>;

  // The list shown; the shared facade's list of this direction unless one
  // was set (tests and benchmarks set their own).
  List transmission();
  void setTransmission(List list) { transmission_ = std::move(list); }

  const std::shared_ptr<QKTransmissionTableViewSource>& dataSource();
  const std::shared_ptr<QKTransmissionLoadingSectionView>& loadingSectionView();
  const std::shared_ptr<QKTransmissionCompletedSectionView>& completedSectionView();
  // The screen shows this data source now.
  virtual bool isCurrent() const;

  void registerCellClassWithTableView(platform::UITableView& table) override;
  void prepareData() override { reloadData(); }
  void reloadData() override { dataSource()->reloadData(); }
  bool pullToRefreshEnable() override { return false; }
  std::shared_ptr<platform::UIImage> imageWhenNoData() override;
  Text contentTitleWhenNoData() override;
  long numberOfSectionsInTableView(QKSelectableTableView&) override;
  std::optional<std::vector<platform::ObjectPtr>> tableViewDatasInSection(QKSelectableTableView&,
                                                                          long section) override;
  std::shared_ptr<QKSelectableTableViewCell> tableViewCellForRowAtIndexPath(
      QKSelectableTableView& table,
      const platform::NSIndexPath& path) override;
  double tableViewHeightForRowAtIndexPath(QKSelectableTableView&, const platform::NSIndexPath&) override;
  std::shared_ptr<platform::UIView> tableViewViewForHeaderInSection(QKSelectableTableView&,
                                                                    long section) override;
  double tableViewHeightForHeaderInSection(QKSelectableTableView&, long) override;
  void tableViewDidSelectedCell(QKSelectableTableView& table,
                                QKSelectableTableViewCell* cell,
                                const platform::NSIndexPath& path) override;

  // The table source's reports.
  void didReloadedAtTableViewDataSource(QKTransmissionTableViewSource&) override;
  void tableViewDataSourceDidFileModelRefreshed(QKTransmissionTableViewSource&,
                                                const Model& model,
                                                const std::optional<platform::NSIndexPath>& path) override;
  void tableViewDataSourceDidTransmissingStatusChanged(QKTransmissionTableViewSource&,
                                                       int64_t status,
                                                       bool isTransmissing) override;

  void _handleLoadingSectionViewStartButtonTaped();
  void _handleLoadingSectionViewClearButtonTaped();
  void _handleCompletedSectionClearButtonTaped();
  void _deleteFielModel(const Model& model);
  void _deleteFileModels(const Models& models);
  void _deleteSelectedFileModels();
  void _deleteAllTransmissingFileModels();
  void _deleteAllCompletedFileModels();

  // The screen's selection, as file records.
  virtual Models selectedFileModels();
  // One swipe button of the rows: title, colour, 80 wide.
  static std::shared_ptr<platform::UIButton> swipeButton(const std::string& titleKey, uint32_t rgb);

 protected:
  explicit QKFileTransmissionListDataSource(std::shared_ptr<const QKUserContext> context,
                                            bool upload)
      : QKUserContextClient(std::move(context)), upload_(upload) {}

  bool isUpload() const { return upload_; }
  // Where the list shows: the editable screen by default; a page of its own
  // answers these for itself.
  virtual std::shared_ptr<QKBaseLoadingViewController> hostScreen() const;
  virtual std::shared_ptr<QKSelectableTableView> hostTable() const;
  virtual bool isSelecting() const;
  virtual void endSelecting();
  // The empty state, and whether there is anything to select.
  virtual void showListState(bool noData);
  // Who shows the clear alerts; none: the navigator's topmost screen.
  virtual std::shared_ptr<platform::UIViewController> alertPresenter() const { return hostScreen(); }
  // The confirming button of the clear alerts: destructive, or the one
  // other button.
  virtual bool confirmsWithDestructiveButton() const { return true; }
  // The screen's root view: the loading indicator and toasts go there.
  std::shared_ptr<platform::UIView> screenView() const;
  // A completed row, made and filled.
  virtual std::shared_ptr<QKSelectableTableViewCell> completedCell(QKSelectableTableView& table,
                                                                   const Model& model,
                                                                   const platform::NSIndexPath& path) = 0;
  virtual void previewCompletedFileModel(const Model& model, QKSelectableTableView& table) = 0;
  // Redraws the visible row of the model, if there is one.
  virtual void _reloadTableViewCellAtIndexPath(const platform::NSIndexPath& path, const Model& model);
  // "Cancel" and "conform delete"; the deletion runs on the confirming
  // button only.
  void confirmClear(const std::string& messageKey, std::function<void()> clear);

 private:
  // Whether every item the list completed since its last end is a save of
  // an editor, which tells its user "saved" itself; none: no.
  bool onlySavesCompletedSinceLastEnd(const Models& completed) const;

  const bool upload_;
  List transmission_;
  // The list's completed items at its last end (or when this data source
  // began to hear it), held weakly: an item gone is no longer matched.
  std::vector<std::weak_ptr<QKFileListModel>> completedAtLastEnd_;
  std::shared_ptr<QKTransmissionTableViewSource> dataSource_;
  std::shared_ptr<QKTransmissionLoadingSectionView> loadingSectionView_;
  std::shared_ptr<QKTransmissionCompletedSectionView> completedSectionView_;
};
