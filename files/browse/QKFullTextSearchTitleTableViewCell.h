#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/UILabel.h"
#include "ui/screens/QKBaseTableViewCell.h"

class QKFullTextSearchOption;

// One way to search the typed keyword, 50 points high. Main thread.
class QKFullTextSearchTitleTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKFullTextSearchTitleTableViewCell)

 public:
  explicit QKFullTextSearchTitleTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = reuseIdentifierFor<QKFullTextSearchTitleTableViewCell>());
  static platform::CGFloat heightForCellWithObj(const platform::Value&) { return 50; }
  // An option is shown by its title; anything else leaves the row as it is.
  void updateCellWithObj(const platform::ObjectPtr& object) override;

  const std::shared_ptr<QKFullTextSearchOption>& searchOption() const { return searchOption_; }
  const std::shared_ptr<platform::UILabel>& leftTitleLabel() const { return leftTitleLabel_; }
  const std::shared_ptr<platform::UILabel>& rightTitleLabel() const { return rightTitleLabel_; }

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<QKFullTextSearchOption> searchOption_;
  std::shared_ptr<platform::UILabel> leftTitleLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> rightTitleLabel_ = std::make_shared<platform::UILabel>();
};
