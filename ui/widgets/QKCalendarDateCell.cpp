/*
 * Styles and lays out the calendar's day cells, blank cells, month headers and week-day row from
 * the configuration. In a day cell the setters for today, weekend, position and state store their
 * value and run customCell, which repaints from all the stored values. The configuration and the
 * start and end texts are only stored, so they have to be set before the state that shows them.
 * Labels of a day cell are placed by constraints made at the first layout, while the month header
 * and the week-day row compute frames at each layout.
 */
#include "ui/widgets/QKCalendarDateCell.h"

#include <algorithm>
#include <vector>

#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/NSLayoutConstraint.h"

QK_CLASS(QKCalendarCollectionViewCell, platform::UICollectionViewCell);
QK_CLASS(QKCalendarBlankCell, QKCalendarCollectionViewCell);
QK_CLASS(QKCalendarDateCell, QKCalendarCollectionViewCell);

QKCalendarCollectionViewCell::QKCalendarCollectionViewCell(const platform::CGRect& frame)
    : platform::UICollectionViewCell(frame) {}

// The flag and the touch handling change together here, so isEnabled tells whether the cell was
// last set to take touches. Overrides must call this version to keep that true.
void QKCalendarCollectionViewCell::setEnabled(bool enabled) {
  enabled_ = enabled;
  setUserInteractionEnabled(enabled);
}

QKCalendarBlankCell::QKCalendarBlankCell(const platform::CGRect& frame)
    : QKCalendarCollectionViewCell(frame) {
  setBackgroundColor(platform::UIColor::clearColor());
  setEnabled(false);
}

// A null configuration leaves the clear background from the constructor.
void QKCalendarBlankCell::setConfig(const QKCalendarConfig::Ptr& config) {
  if (config) setBackgroundColor(config->dateCellBackgroundColor());
}

QKCalendarDateCell::QKCalendarDateCell(const platform::CGRect& frame)
    : QKCalendarCollectionViewCell(frame) {
  for (const auto& label : {titleLabel_, desLabel_, subtitleLabel_}) {
    label->setTextAlignment(platform::NSTextAlignment::kCenter);
    // The labels are placed by constraints alone; left on, the translated autoresizing masks would
    // add constraints of their own that conflict with them.
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentView()->addSubview(label);
  }
}

void QKCalendarDateCell::layoutSubviews() {
  // The constraints name the cell itself, which has an owner only now.
  if (!placed_) {
    // Raised before the constraints are made, so that a layout pass they might cause cannot add
    // them a second time.
    placed_ = true;
    placeSubViews();
  }
  // Runs after the placing, so that the first pass already has the constraints.
  QKCalendarCollectionViewCell::layoutSubviews();
}

void QKCalendarDateCell::placeSubViews() {
  // The number in the middle at the size of its text, the description
  // above it and the subtitle below it, each as wide as the cell.
  using platform::NSLayoutAttribute;
  auto pin = [](const std::shared_ptr<platform::UIView>& view, NSLayoutAttribute attribute,
                const std::shared_ptr<platform::UIView>& to, NSLayoutAttribute toAttribute) {
    return platform::NSLayoutConstraint::constraintWithItem(
        {.view1 = view, .attribute1 = attribute, .view2 = to, .attribute2 = toAttribute});
  };
  // Needs a shared_ptr that owns the cell, which a constructor does not have yet.
  auto self = std::static_pointer_cast<platform::UIView>(shared_from_this());
  const auto& content = contentView();
  using A = NSLayoutAttribute;
  // A band between the number's edge and the content's, the cell's width.
  auto band = [&](const std::shared_ptr<platform::UILabel>& label, A outer, A inner) {
    return std::vector<std::shared_ptr<platform::NSLayoutConstraint>>{
        pin(label, A::CenterX, content, A::CenterX),
        pin(label, outer, content, outer),
        pin(label, inner, titleLabel_, outer),
        pin(label, A::Left, self, A::Left),
        pin(label, A::Right, self, A::Right),
    };
  };
  std::vector<std::shared_ptr<platform::NSLayoutConstraint>> constraints{
      pin(titleLabel_, A::CenterX, content, A::CenterX),
      pin(titleLabel_, A::CenterY, content, A::CenterY),
  };
  // For the description, outer is Top and inner is Bottom: its top meets the content's top and its
  // bottom meets the number's top. The subtitle mirrors this below. In a row 40 high with a number
  // 20 high, the number spans 10 to 30 and the bands 0 to 10 and 30 to 40.
  for (auto more : {band(desLabel_, A::Top, A::Bottom), band(subtitleLabel_, A::Bottom, A::Top)}) {
    constraints.insert(constraints.end(), more.begin(), more.end());
  }
  platform::NSLayoutConstraint::activateConstraints(constraints);
}

// Recolours the number only, with the plain normal or disabled colour, not the weekend's or
// today's. The colour lasts until the next customCell, so a caller who disables a day does it
// after the other setters.
void QKCalendarDateCell::setEnabled(bool enabled) {
  QKCalendarCollectionViewCell::setEnabled(enabled);
  if (auto config = config_.lock())
    titleLabel_->setTextColor(enabled ? config->dateCellNormalColor()
                                      : config->dateCellDisableColor());
}

void QKCalendarDateCell::setDateIsToday(bool today) {
  dateIsToday_ = today;
  customCell();
}

void QKCalendarDateCell::setWeekend(bool weekend) {
  weekend_ = weekend;
  customCell();
}

void QKCalendarDateCell::setPosition(long position) {
  position_ = position;
  customCell();
}

void QKCalendarDateCell::setState(long state) {
  state_ = state;
  customCell();
}

void QKCalendarDateCell::setTextColors(const platform::UIColor& color) {
  titleLabel_->setTextColor(color);
  subtitleLabel_->setTextColor(color);
  desLabel_->setTextColor(color);
}

// Paints in rising priority, each step over the one before: normal, weekend, today, outside the
// month, then the state. Moving a step changes which colour wins.
void QKCalendarDateCell::customCell() {
  auto config = config_.lock();
  // Without a configuration, or after its owner has let it go, the cell keeps its present look;
  // the weak reference does not keep the object alive.
  if (!config) return;
  setBackgroundColor(config->dateCellBackgroundColor());
  titleLabel_->setFont(config->dateCellTitleFont());
  subtitleLabel_->setFont(config->dateCellSubtitleFont());
  desLabel_->setFont(config->dateCellSubtitleFont());
  titleLabel_->setTextColor(config->dateCellNormalColor());
  if (weekend_) titleLabel_->setTextColor(config->weekendTitleColor());
  if (dateIsToday_) titleLabel_->setTextColor(config->dateCellTodayColor());
  // Comes after the weekend and today colours because setEnabled recolours the number, and a
  // neighbouring month's day must look disabled even if it is today.
  if (position_ != QKCalendarDayPositionCurrentMonth) setEnabled(false);
  // Every state but normal colours all three labels, and so covers the weekend, today and disabled
  // colours set above.
  switch (state_) {
    case QKCalendarDateCellStateNormal:
      setBackgroundColor(config->dateCellBackgroundColor());
      break;
    case QKCalendarDateCellStateSelected:
      setBackgroundColor(config->dateCellSelectedBackgroundColor());
      setTextColors(config->dateCellSelectedTitleColor());
      // The one day is both ends of the range, so its texts are joined, as in "start/end". With
      // either missing the description is left as it was.
      if (startSubTitle_ && endSubTitle_) desLabel_->setText(*startSubTitle_ + "/" + *endSubTitle_);
      break;
    case QKCalendarDateCellStateStart:
      setBackgroundColor(config->dateCellStartBackgroundColor());
      setTextColors(config->dateCellStartTitleColor());
      if (startSubTitle_) desLabel_->setText(*startSubTitle_);
      break;
    case QKCalendarDateCellStateInRange:
      setBackgroundColor(config->dateCellInRangeBackgroundColor());
      setTextColors(config->dateCellInRangeTitleColor());
      break;
    case QKCalendarDateCellStateEnd:
      setBackgroundColor(config->dateCellEndBackgroundColor());
      setTextColors(config->dateCellEndTitleColor());
      if (endSubTitle_) desLabel_->setText(*endSubTitle_);
      break;
    default:
      break;
  }
}

// The state, flags and colours stay until their setters run again. The description has to be
// emptied here because customCell writes it for some states but never clears it: a reused start
// cell would otherwise keep its text in the middle of a range.
void QKCalendarDateCell::prepareForReuse() {
  startSubTitle_.reset();
  endSubTitle_.reset();
  titleLabel_->setText("");
  subtitleLabel_->setText("");
  desLabel_->setText("");
}

QKCalendarSeparatorReusableView::QKCalendarSeparatorReusableView() {
  addSubview(titleLabel_);
}

void QKCalendarSeparatorReusableView::setTitle(std::optional<std::string> title) {
  // An absent title shows as empty text, yet title() still tells the two apart.
  title_ = std::move(title);
  titleLabel_->setText(title_.value_or(""));
}

void QKCalendarSeparatorReusableView::customWithConfig(const QKCalendarConfig::Ptr& config) {
  if (!config) return;
  setBackgroundColor(config->sectionHeaderBackgroundColor());
  titleLabel_->setTextColor(config->sectionHeaderTitleColor());
  titleLabel_->setFont(config->sectionHeaderTitleFont());
  titleLabel_->setTextAlignment(
      static_cast<platform::NSTextAlignment>(config->sectionHeaderTitleAlignment()));
  marginH_ = config->sectionHeaderTitleMarginH();
  // The margin takes effect only in layoutSubviews, so a layout is asked for and run at once.
  setNeedsLayout();
  layoutIfNeeded();
}

void QKCalendarSeparatorReusableView::layoutSubviews() {
  platform::UIView::layoutSubviews();
  platform::CGRect b = bounds();
  // The margin is taken from both sides: 375 wide with 15 gives 345. A header narrower than both
  // margins gets a width of 0 instead of a negative one.
  titleLabel_->setFrame({marginH_, 0, std::max<platform::CGFloat>(0, b.width() - 2 * marginH_),
                         b.height()});
}

// The configuration is used at once and must not be null. A null calculator is allowed and leaves
// the seven labels without text.
QKCalendarWeekDayView::QKCalendarWeekDayView(QKCalendarConfig::Ptr config,
                                             const std::shared_ptr<QKCalendarCalculator>& calculator)
    : config_(std::move(config)) {
  setBackgroundColor(config_->weekdayViewBackgroundColor());
  bottomBorder_->setBackgroundColor(config_->weekdayViewBottomBorderColor());
  addSubview(contentView_);
  addSubview(bottomBorder_);
  std::vector<std::string> symbols;
  if (calculator) symbols = calculator->calendar()->veryShortStandaloneWeekdaySymbols();
  long first = static_cast<long>(config_->firstWeekday());
  for (long i = 0; i < 7; ++i) {
    auto label = std::make_shared<platform::UILabel>();
    label->setTextAlignment(platform::NSTextAlignment::kCenter);
    label->setFont(config_->weekdayTitleFont());
    // The symbols start at Sunday and firstWeekday counts from 1. With 2, column 0 takes symbol 1,
    // Monday, and column 6 takes 7 % 7 = 0, Sunday. Adding 7 before the second remainder keeps the
    // index from going negative when firstWeekday is 0.
    size_t symbol = static_cast<size_t>(((first - 1 + i) % 7 + 7) % 7);
    if (symbol < symbols.size()) label->setText(symbols[symbol]);
    // The first test finds Saturday's column, the second Sunday's. A first weekday of 1 gives 6
    // and 0; a first weekday of 2 gives 5 and 6.
    bool weekend = i == 7 - first || i == ((8 - first) % 7 + 7) % 7;
    label->setTextColor(weekend ? config_->weekendTitleColor() : config_->workdayTitleColor());
    contentView_->addSubview(label);
    labels_.push_back(std::move(label));
  }
}

void QKCalendarWeekDayView::layoutSubviews() {
  platform::UIView::layoutSubviews();
  platform::CGRect b = bounds();
  platform::CGFloat border = config_->weekdayViewBottomBorderWidth();
  // The border lies inside the view's height: 40 with a border of 0.5 leaves 39.5 for the names.
  platform::CGFloat height = std::max<platform::CGFloat>(0, b.height() - border);
  contentView_->setFrame({0, 0, b.width(), height});
  bottomBorder_->setFrame({0, height, b.width(), border});
  platform::CGFloat width = b.width() / 7;
  for (size_t i = 0; i < labels_.size(); ++i)
    labels_[i]->setFrame({width * static_cast<platform::CGFloat>(i), 0, width, height});
}
