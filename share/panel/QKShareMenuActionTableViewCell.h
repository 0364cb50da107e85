#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UITableViewCell.h"

class QKShareMenuAction;
class QKShareMenuActionTableViewCell;

// What a row asks of the panel: close, then run the block.
class QKShareMenuActionTableViewCellDelegate {
 public:
  virtual ~QKShareMenuActionTableViewCellDelegate() = default;
  virtual void actionTableViewCellWantDismissMenuWithCompletionHandler(
      QKShareMenuActionTableViewCell& cell, std::function<void()> completion) = 0;
};

// The common row of the share panel: as tall as its action says, shown only
// from an action of its own class. Main thread only.
class QKShareMenuActionTableViewCell : public platform::UITableViewCell {
  QK_OBJECT(QKShareMenuActionTableViewCell)

 public:
  QKShareMenuActionTableViewCell(platform::UITableViewCellStyle style, std::string reuseIdentifier);

  // "<class name>ReuseIdentifier".
  template <class Cell>
  static std::string reuseIdentifierOf() {
    return std::string(Cell::kClassName) + "ReuseIdentifier";
  }
  // A row of the class under its identifier, built and laid out.
  template <class Cell>
  static std::shared_ptr<QKShareMenuActionTableViewCell> makeCell(const std::string& identifier) {
    auto cell = std::make_shared<Cell>(platform::UITableViewCellStyle::Default, identifier);
    cell->prepare();
    cell->placeSubViews();
    return cell;
  }
  static double heightForCellWithAction(const QKShareMenuAction& action);

  QKShareMenuActionTableViewCellDelegate* delegate() const { return delegate_.lock().get(); }
  void setDelegate(std::weak_ptr<QKShareMenuActionTableViewCellDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  // Builds the subviews; the base paints the row grey.
  virtual void prepare();
  virtual void placeSubViews() { setNeedsLayout(); }
  virtual void updateCellWithAction(const std::shared_ptr<QKShareMenuAction>& action) { (void)action; }

  void prepareForReuse() override;

 private:
  std::weak_ptr<QKShareMenuActionTableViewCellDelegate> delegate_;
};
