#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UITableView.h"
#include "ui/screens/QKBaseBackViewController.h"

// The diagnostics screen of crash reporting: the client's version,
// environment, state and last exit; its event and breadcrumb limits, each
// changed through a sheet; a crash and a test event on demand. It reads the
// facade afresh after every change. Main thread only.
class QKSentrySettingsViewController : public QKBaseBackViewController,
                                       public platform::UITableViewDataSource,
                                       public platform::UITableViewDelegate {
  QK_OBJECT(QKSentrySettingsViewController)

 public:
  static constexpr const char* kTestEventMessage = "测试Event";

  const std::shared_ptr<platform::UITableView>& tableView() const { return tableView_; }

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

  long numberOfSectionsInTableView(platform::UITableView&) override;
  long tableViewNumberOfRowsInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView&,
      const platform::NSIndexPath& path) override;
  std::optional<std::string> tableViewTitleForHeaderInSection(platform::UITableView&,
                                                              long section) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& path) override;

 private:
  // The shown contents, by section and row.
  void reloadContents();
  void showEventLimitSheet();
  void showBreadcrumbLimitSheet();
  // A sheet whose other buttons set a limit to the values.
  void showLimitSheet(std::string title,
                      std::string message,
                      std::vector<unsigned long> values,
                      void (*apply)(unsigned long value));

  std::shared_ptr<platform::UITableView> tableView_;
  std::vector<std::vector<std::string>> contents_;
};
