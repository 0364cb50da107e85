#pragma once

#include <string>

#include "platform/foundation/Object.h"
#include "platform/ui/SwipeTableCell.h"
#include "ui/screens/QKCellConventions.h"

// The frame of the rows that reveal buttons when swiped (the selectable and
// share-link rows): the row conventions of QKBaseTableViewCell without its
// look, on the ready-made swipe-to-reveal row. The swipe buttons come with
// the rows that configure them. Main thread only.
class QKBaseSwipTableViewCell : public platform::SwipeTableCell, public QKCellConventions {
  QK_OBJECT(QKBaseSwipTableViewCell)

 public:
  explicit QKBaseSwipTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {})
      : SwipeTableCell(style, std::move(reuseIdentifier)) {}

  void layoutSubviews() override {
    SwipeTableCell::layoutSubviews();
    placeSubViews();
  }

 protected:
  virtual void placeSubViews() {}
};
