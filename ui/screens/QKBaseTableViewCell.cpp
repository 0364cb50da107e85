/*
 * Gives a row its backgrounds once, in the constructor, so that a subclass constructor, which runs
 * later, can replace them; each layout pass then ends in the placeSubViews() hook.
 */
#include "ui/screens/QKBaseTableViewCell.h"

#include <memory>
#include <utility>

#include "foundation/ui/QKColorHelper.h"

QKBaseTableViewCell::QKBaseTableViewCell(platform::UITableViewCellStyle style,
                                         std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(platform::UIColor::whiteColor());
  auto selected = std::make_shared<platform::UIView>();
  selected->setBackgroundColor(qk_colorWithRGB(0xF8F8F8));
  setSelectedBackgroundView(std::move(selected));
}

void QKBaseTableViewCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  placeSubViews();
}
