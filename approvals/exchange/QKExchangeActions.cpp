/*
 * Builds the shared action sheet, gathers a task's snapshot listing page by page, and opens the
 * folder picker that saves its files. A caller can chain the last two: fetchSnapshot yields one
 * listing, fileModelsOf turns it into file records, and presentSavePicker takes those.
 */
#include "approvals/exchange/QKExchangeActions.h"

#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "approvals/exchange/QKExchangeHelper.h"
#include "files/service/QKFileMoveViewControllerProtocol.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "server/api/QKNetWork.h"

namespace QKExchangeActions {

// Sets the look and the cancel title only; items and their handling come from the data source and
// delegate the caller attaches.
std::shared_ptr<QKActionSheet> makeMoreSheet() {
  auto sheet = QKActionSheet::actionSheetWithConfigUseBlock([](QKActionSheetConfig& c) {
    c.setTitleSeparatorColor()(qk_colorWithRGB(0xC6CDD7, 0.4))
        ->setTitleBackgroundColor()(qk_colorWithRGB(0xF8F8F8))
        ->setContentBackgroundColor()(qk_colorWithRGB(0xF8F8F8))
        ->setItemHeight()(100)
        ->setItemImageSize()(56)
        ->setItemSpaceBetweenImageAndTitle()(8)
        ->setItemLineSpace()(0);
  });
  sheet->setCancelTitle(QKUnity::getLocalizedString(std::string("cancel")));
  return sheet;
}

namespace {

// Calls itself from its own callback, so pages arrive strictly one after another and keep their
// order in the shared listing.
void fetchSnapshotPage(std::shared_ptr<QKFileExchangeTask> task, long page, std::shared_ptr<QKExchangeFileList> gathered,
                       std::function<bool()> alive, SnapshotDone done) {
  QKNetWork::shardstance()->metadataPage(
      task->snapshotNeid, task->snapshotNsid, std::to_string(page), std::to_string(QKExchangeHelper::kPageSize),
      [task, page, gathered, alive, done](const std::shared_ptr<HttpResponse>& response,
                                          std::shared_ptr<QKExchangeFileList> list) {
        if (!response || response->errorInfo || !list) {
          // The pages gathered so far are dropped, and the reply passed on may itself be null.
          done(response, nullptr);
          return;
        }
        gathered->neid = list->neid;
        gathered->nsid = list->nsid;
        const auto entries = list->exchangeFiles.value_or(std::vector<std::shared_ptr<QKExchangeFile>>{});
        gathered->exchangeFiles->insert(gathered->exchangeFiles->end(), entries.begin(), entries.end());
        // 45 entries at 20 a page come as 20, 20 and 5, and the third page ends the chain. With
        // exactly 40, an empty third page does.
        if (static_cast<long>(entries.size()) >= QKExchangeHelper::kPageSize) {
          // When alive says no, done is not called at all. An empty alive means to go on.
          if (!alive || alive()) fetchSnapshotPage(task, page + 1, gathered, alive, done);
          return;
        }
        done(nullptr, gathered);
      });
}

}  // namespace

void fetchSnapshot(const std::shared_ptr<QKFileExchangeTask>& task, std::function<bool()> alive, SnapshotDone done) {
  if (!task) return;
  auto gathered = std::make_shared<QKExchangeFileList>();
  // The list is optional and must exist before the first page is inserted into it.
  gathered->exchangeFiles.emplace();
  fetchSnapshotPage(task, 1, gathered, std::move(alive), std::move(done));
}

std::vector<std::shared_ptr<QKFileListModel>> fileModelsOf(const QKExchangeFileList& listing) {
  std::vector<std::shared_ptr<QKFileListModel>> files;
  for (const auto& entry : listing.exchangeFiles.value_or(std::vector<std::shared_ptr<QKExchangeFile>>{})) {
    if (auto file = QKFileListModel::fileListModelWithExchangeFile(entry)) files.push_back(file);
  }
  return files;
}

void presentSavePicker(const std::vector<std::shared_ptr<QKFileListModel>>& files,
                       const std::shared_ptr<QKFileExchangeTask>& task,
                       std::function<void()> finished) {
  if (files.empty() || !task) return;
  auto picker = QKMediator::sharedInstance().service<QKFileMoveViewControllerProtocol>();
  if (!picker) return;
  // The picker is fully set up before it is presented.
  picker->setTargetFileModels(files);
  picker->setMoveAction(QKFileMoveViewControllerProtocol::kExchangeSaveAction);
  picker->setExchangeTaskId(task->taskId);
  // The picker wants the raw word, not the localized one.
  picker->setExchangeSpace(QKExchangeHelper::spaceWordOf(*task));
  picker->setDidDismissAfterFinishActionBlock([finished](long) {
    if (finished) finished();
  });
  QKMNavigator::sharedInstance().presentServiceWithAnimated(std::dynamic_pointer_cast<platform::Object>(picker), true);
}

}  // namespace QKExchangeActions
