#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/debug/QKDebugEditTextTableViewCell.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"
#include "server/api/QKUserContextClient.h"
#include "ui/widgets/QKSwitchTableViewCell.h"

// The testers' diagnostics screen, one per process: switches the server
// address between the preset environments and flips a few feature switches
// of the settings store. Opened by a shake at the development and test
// levels (QKDebug). It reads the user's context of the screen it is shown
// over. Main thread only.
class QKDebugInfoViewController : public platform::UIViewController,
                                  public platform::UITableViewDataSource,
                                  public platform::UITableViewDelegate,
                                  public virtual QKUserContextClient {
  QK_OBJECT(QKDebugInfoViewController)

 public:
  static constexpr const char* kSectionHeaderIdentifier = "kQKDebugSectionHeaderViewIdentify";
  // Asks the app to log the current user out; posted after the server
  // address changed.
  static constexpr const char* kLoginOutNotification = "kLoginOutNotification";
  // The resource that holds the environments' server addresses, by label.
  static constexpr const char* kEnvironmentsResource = "QKDebugEnvironments";
  // The environments the tester may choose, in the order offered.
  static const std::vector<std::string>& environmentTitles();

  // The one screen, made on first use, thread-safely.
  static const std::shared_ptr<QKDebugInfoViewController>& sharedInstance();

  // From presentation until naviPopBack.
  bool isShown() const { return shown_; }

  // Presents the screen in a new navigation controller, unless it is shown
  // already or there is no presenter.
  void presentFromViewController(const std::shared_ptr<platform::UIViewController>& presenter);
  // Ends editing and closes the screen: pops it when it is not its
  // navigation controller's only screen, else dismisses that controller.
  void naviPopBack();

  // The "选择" button: a sheet of the environments; the one chosen fills in
  // its server address.
  void switchButtonTaped(const std::shared_ptr<platform::UIBarButtonItem>& sender);
  // The "确定" button: checks the address; a new one is stored, after the
  // tester confirms, and the user is logged out.
  void confirmButtonTaped(const std::shared_ptr<platform::UIBarButtonItem>& sender);

  // Made with the view.
  const std::shared_ptr<platform::UITableView>& tableView() const { return tableView_; }
  // The rows, made on first use.
  const std::shared_ptr<QKDebugEditTextTableViewCell>& serverURLCell();
  const std::shared_ptr<platform::UITableViewCell>& appVersionCell();
  const std::shared_ptr<QKSwitchTableViewCell>& wechatMiniProgramShareCell();
  const std::shared_ptr<QKSwitchTableViewCell>& wechatMiniProgramShareMethodCell();
  const std::shared_ptr<QKSwitchTableViewCell>& analysisSwitchCell();
  const std::shared_ptr<platform::UIBarButtonItem>& switchButtonItem() const { return switchItem_; }
  const std::shared_ptr<platform::UIBarButtonItem>& confirmButtonItem() const {
    return confirmItem_;
  }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;

  long numberOfSectionsInTableView(platform::UITableView& table) override;
  long tableViewNumberOfRowsInSection(platform::UITableView& table, long section) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForHeaderInSection(platform::UITableView& table,
                                                      long section) override;
  std::shared_ptr<platform::UIView> tableViewViewForHeaderInSection(platform::UITableView& table,
                                                                    long section) override;
  void scrollViewDidScroll(platform::UIScrollView& scrollView) override;

 private:
  // The environments' addresses from the bundle; an environment without one
  // fills in nothing.
  static std::map<std::string, std::string> environmentAddresses();

  std::weak_ptr<QKDebugInfoViewController> weakSelf();

  bool shown_ = false;
  std::shared_ptr<platform::UITableView> tableView_;
  std::shared_ptr<QKDebugEditTextTableViewCell> serverURLCell_;
  std::shared_ptr<platform::UITableViewCell> appVersionCell_;
  std::shared_ptr<QKSwitchTableViewCell> wechatMiniProgramShareCell_;
  std::shared_ptr<QKSwitchTableViewCell> wechatMiniProgramShareMethodCell_;
  std::shared_ptr<QKSwitchTableViewCell> analysisSwitchCell_;
  std::shared_ptr<platform::UIBarButtonItem> switchItem_;
  std::shared_ptr<platform::UIBarButtonItem> confirmItem_;

 public:
  using QKUserContextClient::QKUserContextClient;
};
