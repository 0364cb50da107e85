/*
 * Builds a header from a content view that holds a title and a subtitle label, and places them by
 * constraints. The setters change a label's text and ask for layout; each layout pass then makes
 * the whole list of constraints afresh and hands it to the constraint set in place of the earlier
 * one.
 */
#include "ui/screens/QKTitleHeaderView.h"

#include <utility>
#include <vector>

#include "foundation/ui/QKColorHelper.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIScreen.h"

using platform::NSLayoutAttribute;
using platform::NSLayoutConstraint;

QKTitleHeaderView::QKTitleHeaderView(const platform::CGRect& frame) : UIView(frame) {
  // The sign-in title and subtitle styles.
  titleLabel_->setFont(platform::UIFont::boldSystemFontOfSize(26));
  titleLabel_->setTextColor(qk_colorWithRGB(0x050F28));
  titleLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  subTitleLabel_->setFont(platform::UIFont::boldSystemFontOfSize(16));
  subTitleLabel_->setTextColor(qk_colorWithRGB(0x4D5365));
  subTitleLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  // Zero means no limit on lines, so a long subtitle wraps and makes the content view higher.
  subTitleLabel_->setNumberOfLines(0);
  for (const auto& view : {contentView_, std::static_pointer_cast<platform::UIView>(titleLabel_),
                           std::static_pointer_cast<platform::UIView>(subTitleLabel_)}) {
    // Otherwise the autoresizing mask would be turned into constraints of its own, which would
    // conflict with those made in layoutSubviews.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  addSubview(contentView_);
  contentView_->addSubview(titleLabel_);
  contentView_->addSubview(subTitleLabel_);
}

std::shared_ptr<QKTitleHeaderView> QKTitleHeaderView::defaultHeaderView() {
  // The width is read at the time of the call; a later change of the screen's bounds does not
  // resize the header.
  return std::make_shared<QKTitleHeaderView>(
      platform::CGRect{0, 0, platform::UIScreen::mainScreen().bounds().width(), 140});
}

void QKTitleHeaderView::setTitle(std::string title) {
  titleLabel_->setText(std::move(title));
  setNeedsLayout();
}

void QKTitleHeaderView::setSubTitle(std::string subTitle) {
  subTitleLabel_->setText(std::move(subTitle));
  setNeedsLayout();
}

void QKTitleHeaderView::layoutSubviews() {
  auto self = sharedAs<platform::UIView>();
  auto eq = [](const std::shared_ptr<platform::UIView>& a, NSLayoutAttribute aa,
               const std::shared_ptr<platform::UIView>& b, NSLayoutAttribute ba, double c = 0,
               double m = 1) {
    return NSLayoutConstraint::constraintWithItem(
        {.view1 = a, .attribute1 = aa, .view2 = b, .attribute2 = ba, .multiplier = m, .constant = c});
  };
  // The content view gets no height of its own: its top is tied to the title and its bottom to the
  // subtitle, so the labels' heights and the gap of 10 decide it. Labels of 32 and 20 points give
  // 62, centred in a header of 140 from 39 on. Dropping either tie would leave the height open.
  // The labels are 20 points narrower than the header and centred, which leaves 10 on each side.
  std::vector<std::shared_ptr<NSLayoutConstraint>> all{
      eq(contentView_, NSLayoutAttribute::CenterX, self, NSLayoutAttribute::CenterX),
      eq(contentView_, NSLayoutAttribute::CenterY, self, NSLayoutAttribute::CenterY),
      eq(contentView_, NSLayoutAttribute::Width, self, NSLayoutAttribute::Width),
      eq(titleLabel_, NSLayoutAttribute::Top, contentView_, NSLayoutAttribute::Top),
      eq(titleLabel_, NSLayoutAttribute::CenterX, contentView_, NSLayoutAttribute::CenterX),
      eq(titleLabel_, NSLayoutAttribute::Width, self, NSLayoutAttribute::Width, -20),
      eq(subTitleLabel_, NSLayoutAttribute::Top, titleLabel_, NSLayoutAttribute::Bottom, 10),
      eq(subTitleLabel_, NSLayoutAttribute::CenterX, contentView_, NSLayoutAttribute::CenterX),
      eq(subTitleLabel_, NSLayoutAttribute::Width, self, NSLayoutAttribute::Width, -20),
      eq(subTitleLabel_, NSLayoutAttribute::Bottom, contentView_, NSLayoutAttribute::Bottom),
  };
  constraints_.replace(std::move(all));
}
