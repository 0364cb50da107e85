/*
 * Declares a table row that remembers the action it shows and holds its icon and title views.
 * Callers hand it an action and can read the same one back, while the layout override places the
 * views.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"
#include "ui/screens/QKActionSheetControllerAction.h"

// A row of the list-style action sheet: the action's icon, then its title.
class QKActionSheetTableViewCell : public platform::UITableViewCell {
  QK_OBJECT(QKActionSheetTableViewCell)

 public:
  explicit QKActionSheetTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  // Null until the first update with an action; afterwards the caller's own object, not a copy.
  const std::shared_ptr<QKActionSheetControllerAction>& action() const { return action_; }
  // None changes nothing.
  void updateContentWithAction(const std::shared_ptr<QKActionSheetControllerAction>& action);

  // These two create their view on the first call, so they cannot be const.
  const std::shared_ptr<platform::UIImageView>& iconImageView();
  const std::shared_ptr<platform::UILabel>& titleLabel();

  void layoutSubviews() override;

 private:
  std::shared_ptr<QKActionSheetControllerAction> action_;
  std::shared_ptr<platform::UIImageView> iconImageView_;
  std::shared_ptr<platform::UILabel> titleLabel_;
};
