#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIControl.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "ui/screens/QKBaseTableViewCell.h"
#include "ui/screens/QKDropdownButtonConfig.h"
#include "ui/screens/QKNavDropDownButton.h"

// One entry of the in-screen drop-down selector. Plain fields.
class QKDropdownButtonItem : public platform::Object {
  QK_OBJECT(QKDropdownButtonItem)

 public:
  static std::shared_ptr<QKDropdownButtonItem> itemWithTitle(std::string title,
                                                             std::string imageName = {});

  std::string title;
  // A bundle image's name.
  std::string imageName;
  unsigned long tag = 0;
};

// A row of the selector's list: a 25-point icon, the title and, on the
// selected row, a check mark at the right.
class QKDropdownButtonItemCell : public QKBaseTableViewCell {
  QK_OBJECT(QKDropdownButtonItemCell)

 public:
  explicit QKDropdownButtonItemCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = reuseIdentifierFor<QKDropdownButtonItemCell>());

  void updateCellWithItem(std::shared_ptr<QKDropdownButtonItem> item,
                          std::shared_ptr<QKDropdownButtonConfig> config,
                          bool selected);
  bool isItemSelected() const { return itemSelected_; }
  void setItemSelected(bool selected);
  void prepareForReuse() override;

  const std::shared_ptr<QKDropdownButtonItem>& item() const { return item_; }
  const std::shared_ptr<QKDropdownButtonConfig>& config() const { return config_; }
  const std::shared_ptr<platform::UILabel>& titleLabel();
  const std::shared_ptr<platform::UIImageView>& iconImage();
  const std::shared_ptr<platform::UIImageView>& itemSelectImage();

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<QKDropdownButtonItem> item_;
  std::shared_ptr<QKDropdownButtonConfig> config_;
  bool itemSelected_ = false;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UIImageView> iconImage_;
  std::shared_ptr<platform::UIImageView> itemSelectImage_;
};

// A selector inside a screen: a prefix and the selected entry's title with
// an arrow; a tap drops the list of entries from the control's bottom edge
// over a dimmed screen. The owner is told the selection on every face
// update (reload, setSelectedIndex, a changed pick). The selected index
// always names an entry while there are any. Main thread only.
class QKDropdownButton : public platform::UIControl,
                         public platform::UITableViewDataSource,
                         public platform::UITableViewDelegate {
  QK_OBJECT(QKDropdownButton)

  struct Passkey {};

 public:
  using ConfigBlock = std::function<void(const std::shared_ptr<QKDropdownButtonConfig>&)>;
  using DismissMenuBlock =
      std::function<void(unsigned long index, std::shared_ptr<QKDropdownButtonItem> item)>;

  QKDropdownButton(Passkey, std::shared_ptr<QKDropdownButtonConfig> config);
  static std::shared_ptr<QKDropdownButton> dropDownButtonWithConfig(
      std::shared_ptr<QKDropdownButtonConfig> config);
  static std::shared_ptr<QKDropdownButton> dropDownButtonWithConfigUseBlock(
      const ConfigBlock& block);

  const std::shared_ptr<QKDropdownButtonConfig>& config() const { return config_; }
  const std::vector<std::shared_ptr<QKDropdownButtonItem>>& items() const {
    return entries_.items();
  }
  // A selection past the new entries moves to the last one.
  void setItems(std::vector<std::shared_ptr<QKDropdownButtonItem>> items) {
    entries_.setItems(std::move(items));
  }
  unsigned long selectedIndex() const { return entries_.selectedIndex(); }
  // Selects and reloads; an index that names no entry is refused (false).
  bool setSelectedIndex(unsigned long index);
  bool isExpended() const { return expended_; }
  void setDismissMenuBlock(DismissMenuBlock block) { dismissMenuBlock_ = std::move(block); }

  void reloadData();
  // Both always animate, whatever the flag.
  void showMenuAnimated(bool animated);
  void dismissMenuAnimated(bool animated);

  const std::shared_ptr<platform::UILabel>& titleLabel();
  const std::shared_ptr<platform::UIImageView>& arrowImageView();
  const std::shared_ptr<platform::UIView>& dismissBackgroundView() {
    return views_.dismissBackgroundView();
  }
  const std::shared_ptr<platform::UIView>& contentView() { return views_.contentView(); }
  const std::shared_ptr<platform::UIView>& contentDismissBackgroundView() {
    return views_.contentDismissBackgroundView();
  }
  const std::shared_ptr<platform::UITableView>& tableView();

  // The title from the left padding, the arrow at the right padding.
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
  double menuHeight() const;
  void turnArrow();

  std::shared_ptr<QKDropdownButtonConfig> config_;
  QKDropDownEntries<QKDropdownButtonItem> entries_;
  bool expended_ = false;
  DismissMenuBlock dismissMenuBlock_;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UIImageView> arrowImageView_;
  QKDropDownMenuViews views_;
};
