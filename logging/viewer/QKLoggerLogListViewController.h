/*
 * Declares the list screen, which is its own table data source and delegate and also the share
 * delegate of its cells. One map from key to path feeds the rows, the selection and the share
 * button.
 */
#pragma once

#include <map>
#include <memory>
#include <string>

#include "logging/viewer/QKLoggerListTableViewCell.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"

// The log days present when the screen loads, and the last archive, each
// with a share button; a tap shows the day. Main thread only.
class QKLoggerLogListViewController : public platform::UIViewController,
                                      public platform::UITableViewDataSource,
                                      public platform::UITableViewDelegate,
                                      public QKLoggerListTableViewCellDelegate {
  QK_OBJECT(QKLoggerLogListViewController)

 public:
  static constexpr const char* kTitle = "日志列表";
  // Sits in the same map as the day names and is shown as the row's title, so no day may bear this
  // name.
  static constexpr const char* kArchiveKey = "zipFile";

  const std::shared_ptr<platform::UITableView>& tableView() const { return tableView_; }
  // Day name (or kArchiveKey) to its file path.
  const std::map<std::string, std::string>& dataSource() const { return dataSource_; }

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

  long tableViewNumberOfRowsInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView&,
      const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath&) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& path) override;
  // Called by a cell when its share button is tapped; the cell's title selects the file.
  void logCellShareAction(QKLoggerListTableViewCell& cell) override;

 private:
  // Needs tableView_ to exist, as it reloads the table at the end.
  void initEnv();
  // Null for a row below zero or past the end; otherwise a pointer into dataSource_.
  const std::string* keyAt(long row) const;

  // Null until viewDidLoad.
  std::shared_ptr<platform::UITableView> tableView_;
  // Being a map, it keeps the rows sorted by key without a separate sort.
  std::map<std::string, std::string> dataSource_;
};
