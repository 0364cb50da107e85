#include "ui/widgets/QKDetailSwitchTableViewCell.h"

#include <algorithm>
#include <limits>

#include "app/framework/QKMEdition.h"
#include "foundation/ui/QKStringDrawingHelper.h"
#include "foundation/ui/QKViewHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/UIFont.h"
#include "foundation/ui/QKColorHelper.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIScreen.h"

QK_CLASS(QKDetailSwitchTableViewCell, QKBaseTableViewCell);

namespace {

constexpr platform::CGFloat kDetailSwitchInset = 16;
constexpr platform::CGFloat kDetailSwitchGap = 5;


}  // namespace

QKDetailSwitchTableViewCell::QKDetailSwitchTableViewCell(platform::UITableViewCellStyle style,
                                                         std::string reuseIdentifier)
    : QKBaseTableViewCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(std::nullopt);
  setSelectedBackgroundView(viewWithColor(qk_colorWithRGB(0xF8F8F8)));
  setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
  titleLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  titleLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  titleLabel_->setNumberOfLines(1);
  subtitleLabel_->setTextColor(qk_colorWithRGB(0x929CA9));
  subtitleLabel_->setFont(platform::UIFont::systemFontOfSize(12));
  if (qkm_edition() == QKMEdition::VersionPrivate)
    styleSubtitleVersionPrivate();
  else
    styleSubtitleVersionPublic();
  subtitleLabel_->setHidden(true);
  switch_->setOnTintColor(qk_colorWithRGB(0x2C7DF1));
  switch_->addAction(
      [this](platform::UIControl&, const platform::UIEvent*) {
        if (!switchStateChangedBlock_) return;
        auto block = switchStateChangedBlock_;
        block(switch_->isOn());
      },
      platform::UIControlEventValueChanged);
  contentView()->addSubview(centerView_);
  centerView_->addSubview(titleLabel_);
  centerView_->addSubview(subtitleLabel_);
  contentView()->addSubview(switch_);
}

QKDetailSwitchTableViewCell::~QKDetailSwitchTableViewCell() {
  switch_->removeTarget(nullptr, platform::UIControlEventAllEvents);
}

void QKDetailSwitchTableViewCell::styleSubtitleVersionPrivate() {
  subtitleLabel_->setBackgroundColor(platform::UIColor::whiteColor());
  subtitleLabel_->setNumberOfLines(0);
}

void QKDetailSwitchTableViewCell::styleSubtitleVersionPublic() {
  subtitleLabel_->setNumberOfLines(1);
}

void QKDetailSwitchTableViewCell::setShowSubTitle(bool show) {
  showSubTitle_ = show;
  subtitleLabel_->setHidden(!show);
  setNeedsLayout();
}

void QKDetailSwitchTableViewCell::setTitle(const std::optional<std::string>& title) {
  if (!title) return;
  title_ = title;
  titleLabel_->setText(*title);
}

void QKDetailSwitchTableViewCell::setSubtitle(const std::optional<std::string>& subtitle) {
  subtitle_ = subtitle;
  subtitleLabel_->setText(subtitle.value_or(""));
  setNeedsLayout();
}

platform::CGFloat QKDetailSwitchTableViewCell::displayViewHeight() const {
  if (!showSubTitle_ || qk_isEmptyWithString(subtitle_)) return minHeight_;
  platform::CGFloat width = platform::UIScreen::mainScreen().bounds().width() - 2 * kDetailSwitchInset;
  platform::CGFloat h =
      qk_heightWithFont(*subtitle_, platform::UIFont::systemFontOfSize(12),
                        {width, std::numeric_limits<platform::CGFloat>::max()});
  return h + minHeight_ + kDetailSwitchInset;
}

void QKDetailSwitchTableViewCell::placeSubViews() {
  platform::CGRect c = contentView()->bounds();
  platform::CGFloat width = std::max<platform::CGFloat>(0, c.width() - 2 * kDetailSwitchInset);
  // The public edition's title part follows the row; the private one's has
  // the fixed title height, with the subtitle below.
  platform::CGFloat centerHeight = qkm_edition() == QKMEdition::VersionPrivate
                                       ? minHeight_ - 2 * kDetailSwitchInset
                                       : c.height() - 2 * kDetailSwitchInset;
  centerHeight = std::max<platform::CGFloat>(0, centerHeight);
  centerView_->setFrame({kDetailSwitchInset, kDetailSwitchInset, width, centerHeight});
  platform::CGSize s = switch_->sizeThatFits({});
  // The switch sits at the title part's right end, centred on it.
  switch_->setFrame({kDetailSwitchInset + width - s.width,
                     kDetailSwitchInset + (centerHeight - s.height) / 2, s.width, s.height});
  titleLabel_->setFrame(
      {0, 0, std::max<platform::CGFloat>(0, width - s.width - kDetailSwitchGap), centerHeight});
  // The subtitle lies in the content view's coordinates, below the title part.
  platform::CGFloat subTop = minHeight_;
  subtitleLabel_->setFrame(
      {0, subTop - kDetailSwitchInset, width,
       std::max<platform::CGFloat>(0, c.height() - subTop - kDetailSwitchInset)});
}
