#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "ui/screens/QKBaseTableViewCell.h"

// The options of the navigation-bar title drop-down: plain fields with
// their defaults (defaultConfing() and a plain object agree).
class QKNavDropDownButtonConfig : public platform::Object {
  QK_OBJECT(QKNavDropDownButtonConfig)

 public:
  static std::shared_ptr<QKNavDropDownButtonConfig> defaultConfing() {
    return std::make_shared<QKNavDropDownButtonConfig>();
  }

  // Characters of the selected title shown before it is cut with "...".
  double maximumDisplayTitleCount = 10;
  // Rows the open menu shows; more scroll.
  unsigned long maximumDisplayItemCount = 4;
  platform::UIColor dismissBackgroundColor = platform::UIColor::clearColor();
  platform::UIColor itemTitleColor = platform::UIColor::blackColor();
  platform::UIColor itemTitleSelectedColor = platform::UIColor::colorWithRed(0, 0, 1);
  double itemHeight = 50;
  double animationDuration = 0.25;
  double buttonSpaceBetweenTitleAndIcon = 10;
  double buttonIconWidth = 15;
};

// One entry of the title drop-down. Plain fields.
class QKNavDropDownButtonItem : public platform::Object {
  QK_OBJECT(QKNavDropDownButtonItem)

 public:
  static std::shared_ptr<QKNavDropDownButtonItem> itemWithTitle(
      std::string title,
      std::shared_ptr<platform::UIImage> icon = nullptr,
      std::shared_ptr<platform::UIImage> selectedIcon = nullptr);

  std::string title;
  std::shared_ptr<platform::UIImage> icon;
  std::shared_ptr<platform::UIImage> selectedIcon;
  unsigned long tag = 0;
};

// A row of the open title menu: the entry's title 20 points in, its icon at
// the right end.
class QKNavDropDownButtonItemCell : public QKBaseTableViewCell {
  QK_OBJECT(QKNavDropDownButtonItemCell)

 public:
  explicit QKNavDropDownButtonItemCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = reuseIdentifierFor<QKNavDropDownButtonItemCell>());

  void updateCellWithItem(std::shared_ptr<QKNavDropDownButtonItem> item,
                          std::shared_ptr<QKNavDropDownButtonConfig> config,
                          bool selected);
  bool isItemSelected() const { return itemSelected_; }
  void setItemSelected(bool selected);
  void prepareForReuse() override;

  const std::shared_ptr<QKNavDropDownButtonItem>& item() const { return item_; }
  const std::shared_ptr<QKNavDropDownButtonConfig>& config() const { return config_; }
  const std::shared_ptr<platform::UILabel>& titleLabel();
  const std::shared_ptr<platform::UIImageView>& iconImageView();

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<QKNavDropDownButtonItem> item_;
  std::shared_ptr<QKNavDropDownButtonConfig> config_;
  bool itemSelected_ = false;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UIImageView> iconImageView_;
};

// The four views a drop-down menu lays over the key window while it is
// open: a full-screen layer that closes it when tapped, and below the menu's
// top a clipping content view holding the dimming layer and the list. Made
// on first use, kept between openings. Main thread only.
class QKDropDownMenuViews {
 public:
  using Tapped = std::function<void()>;

  QKDropDownMenuViews() = default;
  // An owner that goes takes its menu off the screen.
  ~QKDropDownMenuViews() { dispose(); }
  QKDropDownMenuViews(const QKDropDownMenuViews&) = delete;
  QKDropDownMenuViews& operator=(const QKDropDownMenuViews&) = delete;

  // Runs on a tap on either layer.
  void setTapped(Tapped tapped) { *tapped_ = std::move(tapped); }

  const std::shared_ptr<platform::UIView>& dismissBackgroundView();
  const std::shared_ptr<platform::UIView>& contentView();
  const std::shared_ptr<platform::UIView>& contentDismissBackgroundView();
  // Made with the row height, plain, without separators, on a white ground.
  const std::shared_ptr<platform::UITableView>& tableView(double rowHeight);
  // The same, the first time also with the row class registered and the
  // owner as data source and delegate.
  template <class Cell, class Owner>
  const std::shared_ptr<platform::UITableView>& tableViewFor(const std::shared_ptr<Owner>& owner,
                                                             double rowHeight) {
    if (!tableView_) {
      tableView(rowHeight);
      tableView_->registerClassForCellReuseIdentifier<Cell>(
          QKCellConventions::reuseIdentifierFor<Cell>());
      tableView_->setDataSource(owner);
      tableView_->setDelegate(owner);
    }
    return tableView_;
  }
  // Runs `toggle` on each touch lifted inside the control, and `close` on a
  // tap on either layer.
  void wire(platform::UIControl& control, std::function<void()> toggle, Tapped close);

  // Takes every view that is still in a superview out of it.
  void dispose();
  // How the menu moves: its height, whether the content fades with the
  // layers, the animation's length and what turns inside it (the arrow).
  struct Motion {
    double menuHeight = 0;
    bool fadeContent = false;
    double duration = 0;
    std::function<void()> turn;
  };
  // Opens the menu of `control` below `top`: the control is disabled while
  // the layers fade in and the list slides down, with the motion's `turn`
  // run inside the animation; at its end the control is enabled and
  // `opened` runs. False (nothing happens) without a key window.
  bool open(const std::shared_ptr<platform::UIControl>& control,
            double top,
            const Motion& motion,
            std::function<void()> opened);
  // The way back: at the end the views leave the window, the control is
  // enabled and `closed` runs with the animation's finished flag.
  void close(const std::shared_ptr<platform::UIControl>& control,
             const Motion& motion,
             std::function<void(bool finished)> closed);

 private:
  bool attach(double top, double menuHeight, bool fadeContent);
  void applyOpened(double menuHeight);
  void applyClosed(double menuHeight, bool fadeContent);

  // Shared with the layers' recognisers, which the window may outlive us in.
  std::shared_ptr<Tapped> tapped_ = std::make_shared<Tapped>();
  std::shared_ptr<platform::UIView> dismissBackgroundView_;
  std::shared_ptr<platform::UIView> contentView_;
  std::shared_ptr<platform::UIView> contentDismissBackgroundView_;
  std::shared_ptr<platform::UITableView> tableView_;
};

// The entries of a drop-down and the selected one, which names an entry
// whenever there are any.
template <class Item>
class QKDropDownEntries {
 public:
  using ItemPtr = std::shared_ptr<Item>;

  const std::vector<ItemPtr>& items() const { return items_; }
  // A selection past the new entries moves to the last one.
  void setItems(std::vector<ItemPtr> items) {
    items_ = std::move(items);
    if (!items_.empty() && selected_ >= items_.size()) selected_ = items_.size() - 1;
  }
  unsigned long selectedIndex() const { return selected_; }
  // An index that names no entry is refused.
  bool select(unsigned long index) {
    if (index >= items_.size()) return false;
    selected_ = index;
    return true;
  }
  ItemPtr itemAt(unsigned long index) const {
    return index < items_.size() ? items_[index] : nullptr;
  }
  ItemPtr selectedItem() const { return itemAt(selected_); }
  // Rows of `itemHeight`, at most `maximum` of them.
  double menuHeight(double itemHeight, unsigned long maximum) const {
    return itemHeight * static_cast<double>(std::min<size_t>(items_.size(), maximum));
  }
  // A menu row for the entry at the path, marked when it is the selected one,
  // with the menus' separator line.
  template <class Cell, class Config>
  std::shared_ptr<platform::UITableViewCell> rowFor(platform::UITableView& table,
                                                    const platform::NSIndexPath& path,
                                                    const std::shared_ptr<Config>& config) const {
    auto cell = std::dynamic_pointer_cast<Cell>(
        table.dequeueReusableCellWithIdentifier(QKCellConventions::reuseIdentifierFor<Cell>()));
    if (!cell) cell = std::make_shared<Cell>();
    auto row = static_cast<unsigned long>(path.row);
    cell->updateCellWithItem(itemAt(row), config, row == selected_);
    qk_addLinesForCell(table, *cell, path, 0, qk_colorWithRGB(0xEEEEEE));
    return cell;
  }

 private:
  std::vector<ItemPtr> items_;
  unsigned long selected_ = 0;
};

// The transform followed by a turn of `angle` radians (the arrow's half
// turns).
platform::CGAffineTransform qk_rotated(const platform::CGAffineTransform& transform, double angle);
// The height of the status bar of the key window's device: its top safe
// margin where it has one (the notched phones'), else 20.
double qk_dropDownStatusBarHeight();

// The title of a navigation bar as a button that drops a menu of entries
// from under the bar. One entry shows alone, without arrow, and cannot be
// tapped. The selected index always names an entry while there are any.
// Main thread only.
class QKNavDropDownButton : public platform::UIButton,
                            public platform::UITableViewDataSource,
                            public platform::UITableViewDelegate {
  QK_OBJECT(QKNavDropDownButton)

  struct Passkey {};

 public:
  using ConfigBlock = std::function<void(const std::shared_ptr<QKNavDropDownButtonConfig>&)>;
  using DismissMenuBlock =
      std::function<void(unsigned long index, std::shared_ptr<QKNavDropDownButtonItem> item)>;
  using MenuWillOpenBlock = std::function<bool()>;

  QKNavDropDownButton(Passkey, std::shared_ptr<QKNavDropDownButtonConfig> config);
  static std::shared_ptr<QKNavDropDownButton> dropDownButtonWithConfig(
      std::shared_ptr<QKNavDropDownButtonConfig> config);
  static std::shared_ptr<QKNavDropDownButton> dropDownButtonWithConfigUseBlock(
      const ConfigBlock& block);

  const std::shared_ptr<QKNavDropDownButtonConfig>& config() const { return config_; }
  const std::vector<std::shared_ptr<QKNavDropDownButtonItem>>& items() const {
    return entries_.items();
  }
  // Redraws nothing until the next layout or reloadData; a selection past
  // the new entries moves to the last one.
  void setItems(std::vector<std::shared_ptr<QKNavDropDownButtonItem>> items) {
    entries_.setItems(std::move(items));
  }
  unsigned long selectedIndex() const { return entries_.selectedIndex(); }
  // Selects, reloads and reports the entry as a pick would. An index that
  // names no entry is refused (false): nothing changes, nothing is reported.
  bool setSelectedIndex(unsigned long index);
  bool isMenuOpened() const { return menuOpened_; }
  void setDismissMenuBlock(DismissMenuBlock block) { dismissMenuBlock_ = std::move(block); }
  // Asked before the menu opens; false keeps it shut.
  void setMenuWillOpenBlock(MenuWillOpenBlock block) { menuWillOpenBlock_ = std::move(block); }

  void reloadData();
  // Both always animate, whatever the flag.
  void showMenuAnimated(bool animated);
  void dismissMenuAnimated(bool animated);

  const std::shared_ptr<platform::UIView>& dismissBackgroundView() {
    return views_.dismissBackgroundView();
  }
  const std::shared_ptr<platform::UIView>& contentView() { return views_.contentView(); }
  const std::shared_ptr<platform::UIView>& contentDismissBackgroundView() {
    return views_.contentDismissBackgroundView();
  }
  const std::shared_ptr<platform::UITableView>& tableView();

  void layoutSubviews() override;

  long tableViewNumberOfRowsInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& path) override;

 private:
  void prepare();
  void updateButton();
  void dismissMenuAnimated(bool animated, std::function<void(bool finished)> completion);
  void handleSelectItemAtIndex(unsigned long index);
  double menuHeight() const;
  void turnArrow();

  std::shared_ptr<QKNavDropDownButtonConfig> config_;
  QKDropDownEntries<QKNavDropDownButtonItem> entries_;
  bool menuOpened_ = false;
  DismissMenuBlock dismissMenuBlock_;
  MenuWillOpenBlock menuWillOpenBlock_;
  QKDropDownMenuViews views_;
};
