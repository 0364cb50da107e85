#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UITableView.h"
#include "ui/screens/QKBaseBackViewController.h"
#include "ui/widgets/QKOptionsItem.h"

// The screen on which the user picks one option of a group and types its
// input. It works on the caller's group and items in place; confirming
// checks the chosen item against its limits, goes back and hands the group
// over. The user picks only through a row's checkbox. Main thread only.
class QKOptionsController : public QKBaseBackViewController,
                            public platform::UITableViewDataSource,
                            public platform::UITableViewDelegate {
  QK_OBJECT(QKOptionsController)

 public:
  using GroupBlock = std::function<void(const std::shared_ptr<QKOptionsGroup>& group)>;

  QKOptionsController() = default;
  explicit QKOptionsController(std::optional<std::string> title)
      : displayTitle_(std::move(title)) {}
  static std::shared_ptr<QKOptionsController> optionsControllerWithTitle(
      std::optional<std::string> title);

  const std::shared_ptr<QKOptionsGroup>& itemGroup() const { return itemGroup_; }
  // Does not reload.
  void setItemGroup(std::shared_ptr<QKOptionsGroup> group) { itemGroup_ = std::move(group); }
  // After a confirm that passed the check, once the screen has started to go.
  void setConfirmBlock(GroupBlock block) { confirmBlock_ = std::move(block); }
  // At every pick, also of the row already chosen.
  void setSelectItemBlock(GroupBlock block) { selectItemBlock_ = std::move(block); }
  const std::optional<std::string>& displayTitle() const { return displayTitle_; }
  void setDisplayTitle(std::optional<std::string> title) { displayTitle_ = std::move(title); }

  const std::shared_ptr<platform::UITableView>& tableView();
  void reloadData();

  // The confirm button's action.
  void confirmButtonTaped();

  bool canTouchToCloseKeyboard() const override { return false; }
  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

  long tableViewNumberOfRowsInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override;
  void scrollViewDidScroll(platform::UIScrollView&) override;

 private:
  void selectItemAtIndexPath(const platform::NSIndexPath& path);
  // Whether the chosen item passes its limits; a failure shows one toast.
  bool shouldConfirm() const;

  std::shared_ptr<QKOptionsGroup> itemGroup_;
  GroupBlock confirmBlock_;
  GroupBlock selectItemBlock_;
  std::optional<std::string> displayTitle_;
  std::shared_ptr<platform::UITableView> tableView_;
};
