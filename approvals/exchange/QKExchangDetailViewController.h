/*
 * Keeps one exchange task, the cells that show it and the sections that order those cells for the
 * table. The task is put in by parameters or setter before prepare builds the rows. The accessors
 * fill their slots on first use, and assembleCells arranges the cells into the sections that the
 * table callbacks read. To show newer data later, _requestDetailDate swaps the task and empties
 * the slots that depend on it.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "approvals/exchange/QKExchangeDetailCells.h"
#include "approvals/exchange/QKExchangeScreensProtocols.h"
#include "approvals/model/QKFileExchange.h"
#include "files/model/QKFileListModel.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseTableViewController.h"

// One exchange task: parties, state with its reason, channel, approvers,
// mode, paths, serial number, times and an entry to its content; a failed
// send may be retried and a received task not yet saved may be saved from
// here. Main thread only.
class QKExchangDetailViewController : public QKBaseTableViewController,
                                      public QKExchangeMultiLineCellDelegate,
                                      public QKExchangDetailViewControllerProtocol,
                                      public virtual QKUserContextClient {
  QK_OBJECT(QKExchangDetailViewController)

 public:
  using Row = std::shared_ptr<platform::UITableViewCell>;

  explicit QKExchangDetailViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(std::move(context)) {}
  virtual void initWithParams(const platform::Dictionary& params);
  std::string currentVersion() const override { return "Default"; }

  const std::shared_ptr<QKFileExchangeTask>& fileExchangeTask() const override { return fileExchangeTask_; }
  // Only stores the pointer: cells already built keep the former task's text and the table is not
  // reloaded.
  void setFileExchangeTask(std::shared_ptr<QKFileExchangeTask> task) override { fileExchangeTask_ = std::move(task); }
  const std::vector<std::vector<Row>>& taskInformations() const { return taskInformations_; }
  bool taskSend() const;

  // This cell and the directory cell stay null while there is no task, whereas the multi-line
  // cells are built even then.
  const std::shared_ptr<QKExchangeSingleLineCell>& ownerCell();
  const std::shared_ptr<QKExchangeSingleLineCell>& directoryCell();
  // Has no state text until assembleCells has filled it in.
  const std::shared_ptr<QKExchangeMultiLineCell>& statusCell();
  const std::shared_ptr<QKExchangeMultiLineCell>& failureReasonCell();
  const std::shared_ptr<QKExchangeMultiLineCell>& channelCell();
  const std::shared_ptr<QKExchangeMultiLineCell>& approverCell();
  const std::shared_ptr<QKExchangeMultiLineCell>& modeCell();
  const std::shared_ptr<QKExchangeMultiLineCell>& fromPathCell();
  const std::shared_ptr<QKExchangeMultiLineCell>& receivePathCell();
  const std::shared_ptr<QKExchangeMultiLineCell>& sequenceNumberCell();
  const std::shared_ptr<QKExchangeMultiLineCell>& updateDateCell();
  const std::shared_ptr<QKExchangeMultiLineCell>& createDateCell();

  void assembleCells();
  void retryButtonTapped();
  void archiveButtonTapped();
  void jumpToDestinationFolderPath();
  void openContent();
  void _requestDetailDate();
  void _moveExchangeFiles(const std::vector<std::shared_ptr<QKFileListModel>>& files);
  void exchangeMultiLineCellWillChangeContentHeight(QKExchangeMultiLineCell& cell) override;

  void prepare() override;
  long numberOfSectionsInTableView(platform::UITableView&) override;
  long tableViewNumberOfRowsInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(platform::UITableView&,
                                                                            const platform::NSIndexPath& path) override;
  double tableViewHeightForRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath& path) override;
  // The header makes the gap between sections, and the footer height of 0.1 adds next to nothing
  // to it.
  double tableViewHeightForHeaderInSection(platform::UITableView&, long) override { return 15; }
  double tableViewHeightForFooterInSection(platform::UITableView&, long) override { return 0.1; }
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table, const platform::NSIndexPath& path) override;

 protected:
  std::shared_ptr<platform::UITableView> makeTableView() override;

 private:
  // The slot is a reference to the caller's member, so the cell made here is kept there for later
  // calls.
  std::shared_ptr<QKExchangeMultiLineCell> madeMultiLine(std::shared_ptr<QKExchangeMultiLineCell>& slot,
                                                         const char* titleKey,
                                                         const char* suffix,
                                                         const std::string& content);
  Row spacer();
  std::string spaceWord() const;

  // May be null: the table is then empty, and the retry, save and open actions return at once.
  std::shared_ptr<QKFileExchangeTask> fileExchangeTask_;
  // Sections of rows in display order. They share ownership of the cells with the slots below, so
  // a cell whose slot is reset lives on here until the next assembly.
  std::vector<std::vector<Row>> taskInformations_;
  // These slots are null until their accessor first builds the cell.
  std::shared_ptr<QKExchangeSingleLineCell> ownerCell_, directoryCell_;
  std::shared_ptr<QKExchangeMultiLineCell> statusCell_, failureReasonCell_, channelCell_, approverCell_, modeCell_,
      fromPathCell_, receivePathCell_, sequenceNumberCell_, updateDateCell_, createDateCell_;
};
