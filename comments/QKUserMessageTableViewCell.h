#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/screens/QKBaseTableViewCell.h"

// The one row layout of the messages screen's pages: an icon at the left,
// a text of up to ten lines beside it and the time at the bottom. The
// height rule serves the three kinds of entry (an activity, a comment
// notice, an announcement); subclasses fill the row from their record.
// Main thread only.
class QKUserMessageTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKUserMessageTableViewCell)

 public:
  static constexpr unsigned long kMaximumLines = 10;
  static constexpr platform::CGFloat kMinimumHeight = 54;

  explicit QKUserMessageTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  // 0 for none; else the row text's height within the screen's width less
  // 68, at most ten lines, plus 36, and at least 54.
  static platform::CGFloat heightForCellWithObj(const platform::ObjectPtr& object);
  // What the row shows as its text for the entry.
  static std::string rowTextOf(const platform::ObjectPtr& object);

  const std::shared_ptr<platform::UIImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::UILabel>& timeLabel() const { return timeLabel_; }

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<platform::UIImageView> iconImageView_ = std::make_shared<platform::UIImageView>();
  std::shared_ptr<platform::UILabel> titleLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> timeLabel_ = std::make_shared<platform::UILabel>();
};
