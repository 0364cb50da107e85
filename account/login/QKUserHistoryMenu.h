#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIView.h"
#include "ui/screens/QKBaseTableViewCell.h"

// A row of the remembered-user lists: a name with a delete button (style
// 0), or the no-data text (style 1), which takes no touches.
class QKUserHistoryMenuCell : public QKBaseTableViewCell {
  QK_OBJECT(QKUserHistoryMenuCell)

 public:
  static constexpr const char* kReuseIdentifier = "QKUserHistoryMenuCellReuseIdentifier";

  explicit QKUserHistoryMenuCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = kReuseIdentifier);

  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> title);
  unsigned long style() const { return style_; }
  void setStyle(unsigned long style);
  void setDeleteButtonTapedBlock(std::function<void(const std::optional<std::string>&)> block) {
    deleteButtonTapedBlock_ = std::move(block);
  }
  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::UILabel>& noDataLabel() const { return noDataLabel_; }
  const std::shared_ptr<platform::UIButton>& deleteButton() const { return deleteButton_; }

 protected:
  void placeSubViews() override;

 private:
  std::optional<std::string> title_;
  unsigned long style_ = 0;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UILabel> noDataLabel_;
  std::shared_ptr<platform::UIButton> deleteButton_;
  std::function<void(const std::optional<std::string>&)> deleteButtonTapedBlock_;
};

// The in-place list's row: the same row under its own class.
class QKLoggedUserListMenuCell : public QKUserHistoryMenuCell {
  QK_OBJECT(QKLoggedUserListMenuCell)

 public:
  static constexpr const char* kReuseIdentifier = "QKLoggedUserListMenuCellReuseIdentifier";
  explicit QKLoggedUserListMenuCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = kReuseIdentifier)
      : QKUserHistoryMenuCell(style, std::move(reuseIdentifier)) {}
};

class QKUserHistoryMenu;

class QKUserHistoryMenuDelegate {
 public:
  virtual ~QKUserHistoryMenuDelegate() = default;
  virtual void menuDidSelectedUserName(QKUserHistoryMenu&, const std::string&) {}
  virtual void didCanceledInMenu(QKUserHistoryMenu&) {}
};

// The remembered names (QKUserHistory) as rows of 40 points, at most five
// visible, each with a delete button; the list drops down under its target.
// The shared parts of the two menus. Main thread only.
class QKUserListMenuBase : public platform::UIView,
                           public platform::UITableViewDataSource,
                           public platform::UITableViewDelegate {
  QK_OBJECT(QKUserListMenuBase)

 public:
  static constexpr double kRowHeight = 40;
  static constexpr long kMaxVisibleRows = 5;

  const std::shared_ptr<platform::UITableView>& tableView() const { return tableView_; }
  const std::vector<std::string>& userNames() const { return userNames_; }
  double tableDisplayHeight() const { return tableDisplayHeight_; }
  bool isShown() const { return shown_; }

  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table, const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath&) override {
    return kRowHeight;
  }
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& path) override;

 protected:
  explicit QKUserListMenuBase(std::string reuseIdentifier) : reuseIdentifier_(std::move(reuseIdentifier)) {}
  void makeTable();
  // Names and height again from the remembered names.
  void readNames();
  virtual void _reloadData() = 0;
  virtual void didChoose(const std::string& name) = 0;
  virtual std::string noDataText() const = 0;

  std::shared_ptr<platform::UITableView> tableView_;
  std::vector<std::string> userNames_;
  double tableDisplayHeight_ = 0;
  bool shown_ = false;

 private:
  std::string reuseIdentifier_;
};

// The drop-down over the whole key window: a clear cover that cancels when
// tapped, and the list right under the target's frame in the window.
class QKUserHistoryMenu : public QKUserListMenuBase {
  QK_OBJECT(QKUserHistoryMenu)

 public:
  explicit QKUserHistoryMenu(std::shared_ptr<platform::UIView> target);
  static std::shared_ptr<QKUserHistoryMenu> menuWithTarget(std::shared_ptr<platform::UIView> target);

  const std::shared_ptr<platform::UIView>& target() const { return target_; }
  void setDelegate(const std::shared_ptr<QKUserHistoryMenuDelegate>& delegate) {
    delegate_ = delegate;
  }
  const std::shared_ptr<platform::UIView>& tapView() const { return tapView_; }

  void show();
  void dismiss();
  void tapViewTaped();
  // Escape is a tap beside the list: the user's cancel.
  bool accessibilityPerformEscape() override;

 protected:
  void _reloadData() override;
  void didChoose(const std::string& name) override;
  std::string noDataText() const override;

 private:
  void _prepare();
  void _placeSubViews();

  std::shared_ptr<platform::UIView> target_;
  std::weak_ptr<QKUserHistoryMenuDelegate> delegate_;
  std::shared_ptr<platform::UIView> tapView_;
};

class QKLoggedUserListMenuView;

class QKLoggedUserListMenuViewDelegate {
 public:
  virtual ~QKLoggedUserListMenuViewDelegate() = default;
  virtual void menuViewDidSelectedUserName(QKLoggedUserListMenuView&, const std::string&) {}
};

// The in-place list: a view its owner places, with a shadow, no cover.
class QKLoggedUserListMenuView : public QKUserListMenuBase {
  QK_OBJECT(QKLoggedUserListMenuView)

 public:
  explicit QKLoggedUserListMenuView(const platform::CGRect& frame = {});
  static std::shared_ptr<QKLoggedUserListMenuView> menuWithFrame(const platform::CGRect& frame);

  void setDelegate(const std::shared_ptr<QKLoggedUserListMenuViewDelegate>& delegate) {
    delegate_ = delegate;
  }
  void show();
  void dismiss();
  void layoutSubviews() override;
  // A touch it does not take goes to the last subview under the point,
  // also outside its own bounds (the list hangs below it).
  std::shared_ptr<platform::UIView> hitTest(const platform::CGPoint& point,
                                            const platform::UIEvent* event) override;

  static std::optional<std::string> passwordForUserName(const std::optional<std::string>& name);
  static void recordLoggedUser(const std::optional<Json>& user);

 protected:
  void _reloadData() override;
  void didChoose(const std::string& name) override;
  std::string noDataText() const override { return "没有数据"; }

 private:
  std::weak_ptr<QKLoggedUserListMenuViewDelegate> delegate_;
};
