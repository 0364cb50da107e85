#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/model/QKDcModel.h"
#include "platform/ui/UITableView.h"
#include "ui/screens/QKBaseBackViewController.h"

// The name a data centre is shown by: the two aliases the app knows in the
// user's language, any other as the server gives it.
std::string qk_dcDisplayName(const QKDcModel& dc);

// The data centres of the account to pick one from; the choice goes back to
// the caller only when the screen is left through its back button. Filled
// and pushed by its caller; it never fetches the list. Main thread.
class QKDcListViewController : public QKBaseBackViewController,
                               public platform::UITableViewDataSource,
                               public platform::UITableViewDelegate {
  QK_OBJECT(QKDcListViewController)

 public:
  static constexpr const char* kCellKey = "QKDcListViewControllerCellKey";

  std::vector<std::shared_ptr<QKDcModel>> dcListArray;
  std::shared_ptr<QKDcModel> currentDcModel;
  std::function<void(const std::shared_ptr<QKDcModel>&)> setDcModelBlock;

  const std::shared_ptr<platform::UITableView>& setDcTableView();

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  // Hands the selection back, then pops the screen.
  void handBackAndPop();

  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView&, const platform::NSIndexPath&) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath&) override {
    return 50;
  }
  void tableViewDidSelectRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath&) override;

 private:
  std::shared_ptr<platform::UITableView> setDcTableView_;
};
