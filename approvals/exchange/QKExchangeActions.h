#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "approvals/model/QKFileExchange.h"
#include "files/model/QKFileListModel.h"
#include "transport/HttpResponse.h"
#include "ui/screens/QKActionSheet.h"

// What the exchange screens share: the look of their more sheets, the whole
// listing of a task's snapshot and the folder picker of a save.
namespace QKExchangeActions {

// Cancel titled, styled as the exchange lists' sheets.
std::shared_ptr<QKActionSheet> makeMoreSheet();

// Every entry of the task's snapshot folder, page 1 on by 20 until a short
// page, so that a large folder is taken whole. `done` gets the failing
// reply (its message to show) or the gathered listing; `alive` is asked
// before each further page and stops the chain when false.
using SnapshotDone =
    std::function<void(const std::shared_ptr<HttpResponse>& failed, std::shared_ptr<QKExchangeFileList> listing)>;
void fetchSnapshot(const std::shared_ptr<QKFileExchangeTask>& task, std::function<bool()> alive, SnapshotDone done);

// The file records of a listing's entries, skipping those that give none.
std::vector<std::shared_ptr<QKFileListModel>> fileModelsOf(const QKExchangeFileList& listing);

// The folder picker in save mode for the task's entries; `finished` runs
// once it has saved. Nothing for no entries or no task.
void presentSavePicker(const std::vector<std::shared_ptr<QKFileListModel>>& files,
                       const std::shared_ptr<QKFileExchangeTask>& task,
                       std::function<void()> finished);

}  // namespace QKExchangeActions
