#pragma once

#include <string>

#include "platform/foundation/Object.h"
#include "platform/ui/UITableViewCell.h"
#include "ui/screens/QKCellConventions.h"

// The frame of the rows that reveal buttons when swiped (the selectable and
// share-link rows): the row conventions of QKBaseTableViewCell without its
// look. The swipe buttons come with the rows that configure them. Main
// thread only.
class QKBaseSwipTableViewCell : public platform::UITableViewCell, public QKCellConventions {
  QK_OBJECT(QKBaseSwipTableViewCell)

 public:
  explicit QKBaseSwipTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {})
      : UITableViewCell(style, std::move(reuseIdentifier)) {}

  void layoutSubviews() override {
    UITableViewCell::layoutSubviews();
    placeSubViews();
  }

 protected:
  virtual void placeSubViews() {}
};
