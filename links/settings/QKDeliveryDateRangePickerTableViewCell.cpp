/*
 * Builds and lays out a settings row split into two halves, each a title above a date with a
 * see-through button over both. A date setter stores the value and rewrites its label. A tap on a
 * half runs that half's block with the stored optional date, and a new choice comes back through
 * the setter. Neither date label has text until its setter has run once, so even the "permanent"
 * wording needs a call to setEndDate with no date.
 */
#include "links/settings/QKDeliveryDateRangePickerTableViewCell.h"

#include <algorithm>

#include "foundation/ui/QKImageHelper.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/settings/QKDeliverySettingColors.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKDeliveryDateRangePickerTableViewCell, QKBaseTableViewCell);

namespace {

// Clear at rest so that the labels beneath show through, with a 10% black wash while pressed or
// selected.
std::shared_ptr<platform::UIButton> dateRangeHalfButton() {
  auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  button->setBackgroundColor(platform::UIColor::clearColor());
  auto pressed = qk_imageWithColor(platform::UIColor::colorWithRed(0, 0, 0, 0.1));
  button->setBackgroundImage(pressed, platform::UIControlStateHighlighted);
  button->setBackgroundImage(pressed, platform::UIControlStateSelected);
  return button;
}

}  // namespace

QKDeliveryDateRangePickerTableViewCell::QKDeliveryDateRangePickerTableViewCell()
    : startButton_(dateRangeHalfButton()), endButton_(dateRangeHalfButton()) {
  for (const auto& label : {startTitleLabel_, endTitleLabel_}) {
    label->setTextColor(qk_deliverySettingRGB(40, 46, 61));
    label->setFont(platform::UIFont::systemFontOfSize(17));
  }
  for (const auto& label : {startDateLabel_, endDateLabel_}) {
    label->setTextColor(qk_deliverySettingRGB(44, 125, 241));
    label->setFont(platform::UIFont::systemFontOfSize(14));
  }
  startTitleLabel_->setTextAlignment(platform::NSTextAlignment::kLeft);
  startDateLabel_->setTextAlignment(platform::NSTextAlignment::kLeft);
  endTitleLabel_->setTextAlignment(platform::NSTextAlignment::kRight);
  endDateLabel_->setTextAlignment(platform::NSTextAlignment::kRight);
  separatorLine_->setBackgroundColor(qk_deliverySettingRGB(198, 205, 215, 0.4));
  contentView()->addSubview(startDateContainer_);
  contentView()->addSubview(endDateContainer_);
  contentView()->addSubview(separatorLine_);
  startDateContainer_->addSubview(startTitleLabel_);
  startDateContainer_->addSubview(startDateLabel_);
  // The button goes in after the two labels, so it lies on top of them and takes the touches for
  // its half.
  startDateContainer_->addSubview(startButton_);
  endDateContainer_->addSubview(endTitleLabel_);
  endDateContainer_->addSubview(endDateLabel_);
  endDateContainer_->addSubview(endButton_);
  // The buttons live inside the row.
  startButton_->addAction([this](platform::UIControl&, const platform::UIEvent*) { startButtonTaped(); },
                          platform::UIControlEventTouchUpInside);
  endButton_->addAction([this](platform::UIControl&, const platform::UIEvent*) { endButtonTaped(); },
                        platform::UIControlEventTouchUpInside);
}

void QKDeliveryDateRangePickerTableViewCell::setStartDate(std::optional<platform::NSDate> date) {
  startDate_ = date;
  // A missing start date leaves the label blank, while a missing end date is a value with its own
  // wording.
  startDateLabel_->setText(date ? qk_stringWithFormat(*date, "yyyy/MM/dd") : std::string());
}

void QKDeliveryDateRangePickerTableViewCell::setEndDate(std::optional<platform::NSDate> date) {
  endDate_ = date;
  endDateLabel_->setText(date ? qk_stringWithFormat(*date, "yyyy/MM/dd")
                              : QKUnity::getLocalizedString(std::string("permanent")));
}

void QKDeliveryDateRangePickerTableViewCell::startButtonTaped() {
  // Calling an empty std::function throws, hence the test. The block may receive an empty
  // optional.
  if (startButtonTapedBlock_) startButtonTapedBlock_(startDate_);
}

void QKDeliveryDateRangePickerTableViewCell::endButtonTaped() {
  if (endButtonTapedBlock_) endButtonTapedBlock_(endDate_);
}

void QKDeliveryDateRangePickerTableViewCell::placeSubViews() {
  const platform::CGRect c = contentView()->bounds();
  // 10 points are kept free on either side and 0.5 for the line. A width of 320 gives (320 - 20 -
  // 0.5) / 2 = 149.75 per half, the line at 159.75 and the end half from 160.25 to 310. The floor
  // of 0 stops a very narrow row from getting negative widths.
  const platform::CGFloat half = std::max<platform::CGFloat>((c.width() - 20 - 0.5) / 2, 0);
  startDateContainer_->setFrame({10, 0, half, c.height()});
  separatorLine_->setFrame({10 + half, c.midY() - 10, 0.5, 20});
  endDateContainer_->setFrame({10 + half + 0.5, 0, half, c.height()});
  const auto placeHalf = [&](platform::UIView& container, platform::UILabel& title,
                             platform::UILabel& date, platform::UIButton& button, bool left) {
    const platform::CGRect b = container.bounds();
    const platform::CGFloat inset = 6;
    const platform::CGFloat titleHeight = title.sizeThatFits({b.width(), b.height()}).height;
    const platform::CGFloat dateHeight = date.sizeThatFits({b.width(), b.height()}).height;
    // Centres the title, a 12 point gap and the date as one block: in a height of 80 with heights
    // 20 and 17, top is 15.5 and the date starts at 47.5.
    const platform::CGFloat top = (b.height() - titleHeight - 12 - dateHeight) / 2;
    // The 6 points come off the outer side only: the left half shifts right, the right half ends 6
    // short.
    const platform::CGFloat x = left ? inset : 0;
    title.setFrame({x, top, b.width() - inset, titleHeight});
    date.setFrame({x, top + titleHeight + 12, b.width() - inset, dateHeight});
    button.setFrame(b);
  };
  placeHalf(*startDateContainer_, *startTitleLabel_, *startDateLabel_, *startButton_, true);
  placeHalf(*endDateContainer_, *endTitleLabel_, *endDateLabel_, *endButton_, false);
}
