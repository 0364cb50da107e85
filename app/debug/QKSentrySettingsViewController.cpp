/*
 * Shows the state of crash reporting in a table of three sections and lets the user change two
 * limits, crash the app or send a test event. Titles are fixed, while the contents beside them are
 * texts copied from the facade by reloadContents(), so they stay as they were until it runs again.
 * A tap on a limit row opens a sheet; its handler applies the chosen value through a plain
 * function and then reloads the contents.
 */
#include "app/debug/QKSentrySettingsViewController.h"

#include <utility>

#include "app/debug/QKSentry.h"
#include "foundation/ui/QKAlertHelper.h"
#include "platform/sdk/CrashReportingClient.h"
#include "ui/screens/QKDefaultTableViewCell.h"
#include "ui/widgets/QKDetailTableViewCell.h"

namespace {

using platform::NSIndexPath;

// Runs parallel to rowTitles(): a new section needs an entry in both, at the same index.
constexpr const char* kSectionHeaders[] = {"状态", "设置", "测试"};
// Decides the number of sections and rows. reloadContents() fills the same shape, and the tap
// handler names rows by their position here, so moving a row means changing all three.
const std::vector<std::vector<std::string>>& rowTitles() {
  static const std::vector<std::vector<std::string>> titles = {
      {"版本号", "当前环境", "状态", "上次退出状态"},
      {"本地保存event个数", "面包屑最大层级"},
      {"测试崩溃", "测试发送event"},
  };
  return titles;
}

constexpr const char* kCancelTitle = "取消";

void applyMaxEvents(unsigned long value) {
  QKSentry::sharedInstance()->setMaxEvents(value);
}

void applyMaxBreadcrumbs(unsigned long value) {
  QKSentry::sharedInstance()->setMaxBreadcrumbs(value);
}

// A kept row of the class, else a new one: viewDidLoad registers both classes.
template <class Cell>
std::shared_ptr<Cell> dequeueCell(platform::UITableView& table, const NSIndexPath& path) {
  // Yields null if the table hands back a cell of another class, so the type must be the one
  // registered under this identifier.
  return std::dynamic_pointer_cast<Cell>(table.dequeueReusableCellWithIdentifier(
      QKBaseTableViewCell::reuseIdentifierFor<Cell>(), path));
}

}  // namespace

void QKSentrySettingsViewController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  setTitle(std::string(platform::CrashReportingClient::kName) + "设置");
  view()->setBackgroundColor(platform::UIColor::whiteColor());

  tableView_ =
      std::make_shared<platform::UITableView>(view()->bounds(), platform::UITableViewStyle::Plain);
  tableView_->setRowHeight(44);
  tableView_->setEstimatedRowHeight(0);
  // Both classes must be registered before the table asks for its first cell, as the rows are
  // dequeued by these identifiers.
  tableView_->registerClassForCellReuseIdentifier<QKDefaultTableViewCell>(
      QKBaseTableViewCell::reuseIdentifierFor<QKDefaultTableViewCell>());
  tableView_->registerClassForCellReuseIdentifier<QKDetailTableViewCell>(
      QKBaseTableViewCell::reuseIdentifierFor<QKDetailTableViewCell>());
  auto self = sharedAs<QKSentrySettingsViewController>();
  tableView_->setDataSource(self);
  tableView_->setDelegate(self);
  view()->addSubview(tableView_);
  // Fills contents_ last, once the table exists, so that the reload inside reaches it.
  reloadContents();
}

void QKSentrySettingsViewController::viewWillLayoutSubviews() {
  QKBaseBackViewController::viewWillLayoutSubviews();
  // The table is missing until viewDidLoad() has made it.
  if (tableView_) tableView_->setFrame(view()->bounds());
}

long QKSentrySettingsViewController::numberOfSectionsInTableView(platform::UITableView&) {
  return static_cast<long>(rowTitles().size());
}

long QKSentrySettingsViewController::tableViewNumberOfRowsInSection(platform::UITableView&,
                                                                    long section) {
  if (section < 0 || section >= static_cast<long>(rowTitles().size())) return 0;
  return static_cast<long>(rowTitles()[section].size());
}

std::shared_ptr<platform::UITableViewCell>
QKSentrySettingsViewController::tableViewCellForRowAtIndexPath(platform::UITableView& table,
                                                               const NSIndexPath& path) {
  // at() throws for a path outside the titles, whereas missing contents just leave the text empty.
  const std::string& title = rowTitles().at(path.section).at(path.row);
  std::string content;
  // contents_ is empty until the first reloadContents(), so a row asked for earlier shows its
  // title alone.
  if (path.section < static_cast<long>(contents_.size()) &&
      path.row < static_cast<long>(contents_[path.section].size())) {
    content = contents_[path.section][path.row];
  }

  // The state rows use the default cell; the rows that can be tapped for an action use the detail
  // cell with its icon hidden.
  if (path.section == 0) {
    auto cell = dequeueCell<QKDefaultTableViewCell>(table, path);
    cell->setTitle(title);
    cell->setContent(content);
    return cell;
  }
  auto cell = dequeueCell<QKDetailTableViewCell>(table, path);
  cell->setIconImageHidden(true);
  cell->setTitle(title);
  cell->setContent(content);
  return cell;
}

std::optional<std::string> QKSentrySettingsViewController::tableViewTitleForHeaderInSection(
    platform::UITableView&,
    long section) {
  if (section < 0 || section >= static_cast<long>(std::size(kSectionHeaders))) {
    return std::nullopt;
  }
  return kSectionHeaders[section];
}

void QKSentrySettingsViewController::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                                      const NSIndexPath& path) {
  // Deselected first, so the row doesn't stay highlighted behind a sheet.
  table.deselectRowAtIndexPath(path, true);
  // The arguments are row, then section: (0, 1) is the first row of the second section. Rows of
  // the state section match no branch and do nothing.
  if (path == NSIndexPath::indexPathForRow(0, 1)) {
    showEventLimitSheet();
  } else if (path == NSIndexPath::indexPathForRow(1, 1)) {
    showBreadcrumbLimitSheet();
  } else if (path == NSIndexPath::indexPathForRow(0, 2)) {
    QKSentry::sharedInstance()->crash();
  } else if (path == NSIndexPath::indexPathForRow(1, 2)) {
    QKSentry::sharedInstance()->sendEventWithMessage(kTestEventMessage, QKSentryLevel::Info,
                                                     nullptr);
  }
}

void QKSentrySettingsViewController::reloadContents() {
  auto sentry = QKSentry::sharedInstance();
  // Rebuilt as a whole from the facade. Without a client this gives an empty environment, "不可用",
  // "正常" and two zeros.
  contents_ = {
      {QKSentry::versionString(), sentry->environment().value_or(""),
       sentry->isEnabled() ? "可用" : "不可用", sentry->isCrashedLastLaunch() ? "闪退" : "正常"},
      {std::to_string(sentry->maxEvents()), std::to_string(sentry->maxBreadcrumbs())},
      {"点击触发一次崩溃", "点击发送一个event"},
  };
  if (tableView_) tableView_->reloadData();
}

void QKSentrySettingsViewController::showEventLimitSheet() {
  showLimitSheet("本地最大event保存个数", "请小心使用此设置，因为过高的数字可能会导致配额超过",
                 {0, 5, 10, 15}, applyMaxEvents);
}

void QKSentrySettingsViewController::showBreadcrumbLimitSheet() {
  showLimitSheet("面包屑层级个数", "增加脱机存储的面包屑的最大数量", {0, 5, 10},
                 applyMaxBreadcrumbs);
}

void QKSentrySettingsViewController::showLimitSheet(std::string title,
                                                    std::string message,
                                                    std::vector<unsigned long> values,
                                                    void (*apply)(unsigned long value)) {
  // The button titles are made here because the values are moved into the handler below. They keep
  // the order of the values, which lets the handler map a button back to its value.
  std::vector<std::string> buttons;
  for (unsigned long value : values) buttons.push_back(std::to_string(value));
  auto sheet = qk_actionSheetControllerWithTitle(std::move(title), std::move(message), kCancelTitle,
                                                 std::nullopt, buttons);
  // A weak reference, so that the sheet's handler doesn't keep the screen alive.
  std::weak_ptr<QKSentrySettingsViewController> weak = sharedAs<QKSentrySettingsViewController>();
  qk_showInViewController(sheet, sharedAs<QKSentrySettingsViewController>(),
                          [weak, values = std::move(values), apply](const auto& controller,
                                                                    const auto&, long buttonIndex) {
                            // Counts from the first value button. With {0, 5, 10, 15} the button
                            // "10" gives 2, and values[2] is applied. A button outside the values,
                            // such as cancel, applies nothing.
                            long other = buttonIndex - qk_firstOtherButtonIndex(controller);
                            if (other >= 0 && other < static_cast<long>(values.size()))
                              apply(values[other]);
                            // Runs after a cancel too. If the screen is gone the limit has still
                            // been applied, since apply works on the shared facade and needs no
                            // screen.
                            if (auto self = weak.lock()) self->reloadContents();
                          });
}
