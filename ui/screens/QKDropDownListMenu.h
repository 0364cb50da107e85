#pragma once

#include <memory>
#include <string>

#include "platform/ui/UITableView.h"
#include "platform/ui/UIView.h"

class QKDropDownListMenu;

// The rows of a drop-down list menu; the defaults stand for a missing answer.
class QKDropDownListMenuDataSource {
 public:
  virtual ~QKDropDownListMenuDataSource() = default;
  virtual unsigned long numberOfItemsAtDropDownListMenu(QKDropDownListMenu&) { return 0; }
  virtual std::string dropDownListMenuTitleOfItemAtIndex(QKDropDownListMenu&, unsigned long) {
    return {};
  }
};

// Every message is optional; the defaults stand for a delegate that is
// silent on it.
class QKDropDownListMenuDelegate {
 public:
  virtual ~QKDropDownListMenuDelegate() = default;
  virtual bool dropDownListMenuShouldDeleteItemAtIndex(QKDropDownListMenu&, unsigned long) {
    return true;
  }
  virtual void dropDownListMenuDeleteItemAtIndex(QKDropDownListMenu&, unsigned long) {}
  // The chosen row, or QKDropDownListMenu::kNotFound for a tap outside.
  virtual void dropDownListMenuWillDismissWithItemAtIndex(QKDropDownListMenu&, unsigned long) {}
  virtual void dropDownListMenuDidDismissWithItemAtIndex(QKDropDownListMenu&, unsigned long) {}
  virtual double dropDownListMenuHeightForItemAtIndex(QKDropDownListMenu&, unsigned long) {
    return 40;
  }
  // 0 a title, 1 a title with a delete button, 2 a notice that cannot be
  // chosen.
  virtual long dropDownListMenuStyleForItemAtIndex(QKDropDownListMenu&, unsigned long) { return 0; }
};

// A list that unfolds from the bottom edge of a target view over the whole
// key window and folds away when a row or the empty area is tapped. It is at
// most five rows high; more scroll. It changes none of its data: it reports
// choices and delete requests, and the owner reloads it. Main thread only.
class QKDropDownListMenu : public platform::UIView,
                           public platform::UITableViewDataSource,
                           public platform::UITableViewDelegate {
  QK_OBJECT(QKDropDownListMenu)

  struct Passkey {};

 public:
  // The platform's not-found index, as the platform's signed maximum.
  static constexpr unsigned long kNotFound = 0x7fffffffffffffffUL;
  static constexpr unsigned long kMaximumDisplayItemCount = 5;
  static constexpr double kAnimationDuration = 0.25;

  explicit QKDropDownListMenu(Passkey);
  // The frame given is replaced by the key window's bounds.
  static std::shared_ptr<QKDropDownListMenu> menuWithFrame(const platform::CGRect& frame = {});

  bool isShown() const { return shown_; }
  // Held weakly.
  void setDataSource(const std::shared_ptr<QKDropDownListMenuDataSource>& source) {
    dataSource_ = source;
  }
  void setDelegate(const std::shared_ptr<QKDropDownListMenuDelegate>& delegate) {
    delegate_ = delegate;
  }
  std::shared_ptr<platform::UIView> targetView() const { return targetView_.lock(); }
  void setTargetView(const std::shared_ptr<platform::UIView>& view) { targetView_ = view; }
  double tableDisplayHeight() const { return tableDisplayHeight_; }

  void show();
  void showWithTargetView(const std::shared_ptr<platform::UIView>& view);
  // Folds away without a chosen row; tells only that it will.
  void dismiss();
  // Escape is a tap beside the list: it closes choosing nothing.
  bool accessibilityPerformEscape() override;
  void reloadData();

  const std::shared_ptr<platform::UIView>& dismissBackgroundView() const {
    return dismissBackgroundView_;
  }
  const std::shared_ptr<platform::UITableView>& tableView() const { return tableView_; }

  void layoutSubviews() override;

  long tableViewNumberOfRowsInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath& path) override;
  std::optional<platform::NSIndexPath> tableViewWillSelectRowAtIndexPath(
      platform::UITableView&,
      const platform::NSIndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& path) override;

 private:
  void prepare();
  unsigned long count();
  double rowHeight(unsigned long index);
  long rowStyle(unsigned long index);
  // Folds the list away; the did-dismiss message only when `tellDid`.
  void dismissWithIndex(unsigned long index, bool tellDid);
  void deleteItemAtIndex(unsigned long index);

  bool shown_ = false;
  std::weak_ptr<QKDropDownListMenuDataSource> dataSource_;
  std::weak_ptr<QKDropDownListMenuDelegate> delegate_;
  std::weak_ptr<platform::UIView> targetView_;
  double tableDisplayHeight_ = 0;
  platform::CGRect tableFrame_;
  std::shared_ptr<platform::UIView> dismissBackgroundView_;
  std::shared_ptr<platform::UITableView> tableView_;
};
