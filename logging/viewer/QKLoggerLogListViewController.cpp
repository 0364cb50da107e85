/*
 * Fills a map from row key to file path when the view loads, and serves the table from that map in
 * key order. The key doubles as the cell's title, so a tap on share finds its file from the title
 * alone, with no index path. Selecting a row pushes a detail screen for the key. Sharing the
 * archive uses the path in the map, while sharing a day asks QKLoggerManager for the path again.
 */
#include "logging/viewer/QKLoggerLogListViewController.h"

#include <filesystem>
#include <iterator>

#include "logging/QKLoggerManager.h"
#include "logging/QKLoggerTools.h"
#include "logging/viewer/QKLoggerLogDetailViewController.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationController.h"

QK_CLASS(QKLoggerLogListViewController, platform::UIViewController);

void QKLoggerLogListViewController::viewDidLoad() {
  platform::UIViewController::viewDidLoad();
  view()->setBackgroundColor(platform::UIColor::whiteColor());
  tableView_ = std::make_shared<platform::UITableView>(platform::CGRect{},
                                                       platform::UITableViewStyle::Plain);
  tableView_->setRowHeight(50);
  tableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  tableView_->registerClassForCellReuseIdentifier<QKLoggerListTableViewCell>(
      QKLoggerListTableViewCell::kReuseIdentifier);
  auto self = sharedAs<QKLoggerLogListViewController>();
  tableView_->setDataSource(self);
  tableView_->setDelegate(self);
  view()->addSubview(tableView_);
  // Comes last because it ends by reloading tableView_.
  initEnv();
}

void QKLoggerLogListViewController::initEnv() {
  setTitle(kTitle);
  // The order counts: the callback replaces the whole map, so the archive must be added after it,
  // and the reload must follow both. This relies on the callback having run by the time the call
  // returns.
  QKLoggerManager::sharedInstance()->getAllLogWithCompletion(
      [this](const std::map<std::string, std::string>& days) { dataSource_ = days; });
  auto archive = std::filesystem::path(QKLoggerTools::getDocumentsPath()) /
                 QKLoggerTools::kArchiveName;
  std::error_code error;
  // With the error_code overload a failed check does not throw; it counts as no archive, and the
  // row is left out.
  if (std::filesystem::exists(archive, error)) dataSource_[kArchiveKey] = archive.string();
  tableView_->reloadData();
}

void QKLoggerLogListViewController::viewWillLayoutSubviews() {
  platform::UIViewController::viewWillLayoutSubviews();
  if (!tableView_) return;
  platform::CGRect bounds = view()->bounds();
  // The top 100 points stay clear of the table; the clamp covers a view shorter than that.
  tableView_->setFrame({0, 100, bounds.width(), std::max<platform::CGFloat>(0, bounds.height() - 100)});
}

// Rows follow the map's sorted order. With the keys a, b and zipFile, row 2 is zipFile and row 3
// gives null. The pointer goes into the map, so it must not be kept across a change of
// dataSource_.
const std::string* QKLoggerLogListViewController::keyAt(long row) const {
  if (row < 0 || row >= static_cast<long>(dataSource_.size())) return nullptr;
  return &std::next(dataSource_.begin(), row)->first;
}

long QKLoggerLogListViewController::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return static_cast<long>(dataSource_.size());
}

std::shared_ptr<platform::UITableViewCell>
QKLoggerLogListViewController::tableViewCellForRowAtIndexPath(platform::UITableView& table,
                                                              const platform::NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKLoggerListTableViewCell>(
      table.dequeueReusableCellWithIdentifier(QKLoggerListTableViewCell::kReuseIdentifier, path));
  // Reached when the dequeued cell is missing or of another class; the null is passed on to the
  // table.
  if (!cell) return cell;
  // A row outside the map keeps the title the cell already had.
  if (const std::string* key = keyAt(path.row)) cell->setTitle(*key);
  // Set at each use, since the cell holds its delegate weakly and may be new or reused.
  cell->setDelegate(sharedAs<QKLoggerLogListViewController>());
  return cell;
}

platform::CGFloat QKLoggerLogListViewController::tableViewHeightForRowAtIndexPath(
    platform::UITableView&,
    const platform::NSIndexPath&) {
  return 50;
}

void QKLoggerLogListViewController::tableViewDidSelectRowAtIndexPath(
    platform::UITableView& table,
    const platform::NSIndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  const std::string* key = keyAt(path.row);
  auto navigation = navigationController();
  // Without a navigation controller there is nowhere to push, so the tap just deselects the row.
  if (!key || !navigation) return;
  auto detail = std::make_shared<QKLoggerLogDetailViewController>();
  // Must be set before the push, because the detail screen reads its key once, as it loads.
  detail->setLogKey(*key);
  navigation->pushViewController(detail, true);
}

// The archive has no entry among the manager's days, so its key is handled first and returns
// before the day lookup.
void QKLoggerLogListViewController::logCellShareAction(QKLoggerListTableViewCell& cell) {
  auto source = cell.sharedAs<platform::UIView>();
  if (cell.title() == kArchiveKey) {
    auto it = dataSource_.find(kArchiveKey);
    if (it != dataSource_.end()) QKLoggerTools::shareFileWithPath(it->second, *this, source);
    return;
  }
  // The reply may come after the screen has closed; the weak pointer neither keeps the screen
  // alive nor leaves the callback with a dangling one.
  std::weak_ptr<QKLoggerLogListViewController> weak = sharedAs<QKLoggerLogListViewController>();
  std::weak_ptr<platform::UIView> weakSource = source;
  QKLoggerManager::sharedInstance()->getLogWithDay(
      cell.title(), [weak, weakSource](std::optional<std::string> path, std::optional<std::string>) {
        auto screen = weak.lock();
        if (!screen || !path) return;
        // If the cell has gone by now, the lock gives null and the share goes ahead without a
        // source view.
        QKLoggerTools::shareFileWithPath(*path, *screen, weakSource.lock());
      });
}
