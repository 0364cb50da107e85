#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/screens/QKBaseTableViewCell.h"

// A past keyword of the search, 50 points high. Main thread.
class QKFullTextSearchHistoryTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKFullTextSearchHistoryTableViewCell)

 public:
  explicit QKFullTextSearchHistoryTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = reuseIdentifierFor<QKFullTextSearchHistoryTableViewCell>());
  static platform::CGFloat heightForCellWithObj(const platform::Value&) { return 50; }
  // A keyword that is not empty becomes the text; anything else leaves the
  // row as it is.
  void updateCellWithObj(const platform::Value& keyword);
  using QKBaseTableViewCell::updateCellWithObj;

  const std::shared_ptr<platform::UILabel>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::UIImageView>& iconImageView() const { return iconImageView_; }

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<platform::UILabel> nameLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UIImageView> iconImageView_ = std::make_shared<platform::UIImageView>();
};
