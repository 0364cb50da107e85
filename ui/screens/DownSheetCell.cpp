#include "ui/screens/DownSheetCell.h"

#include <utility>

#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIScreen.h"

namespace {

std::shared_ptr<platform::UIImage> downRowImageNamed(const std::optional<std::string>& name) {
  return qk_isEmptyWithString(name) ? nullptr : platform::UIImage::imageNamed(*name);
}

constexpr double kDownRowIconLeft = 21;
constexpr double kDownRowIconSide = 16;
constexpr double kDownRowTitleGap = 15;

}  // namespace

DownSheetCell::DownSheetCell(platform::UITableViewCellStyle style, std::string reuseIdentifier)
    : platform::UITableViewCell(style, std::move(reuseIdentifier)),
      leftView_(std::make_shared<platform::UIImageView>()),
      infoLabel_(std::make_shared<platform::UILabel>()),
      lineView_(std::make_shared<platform::UIView>()) {
  setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
  infoLabel_->setBackgroundColor(platform::UIColor::clearColor());
  lineView_->setBackgroundColor(
      platform::UIColor::colorWithRed(198 / 255.0, 205 / 255.0, 215 / 255.0));
  contentView()->addSubview(leftView_);
  contentView()->addSubview(infoLabel_);
  contentView()->addSubview(lineView_);
}

void DownSheetCell::setData(const std::shared_ptr<DownSheetModel>& model) {
  cellData_ = model;
  if (!model) return;
  leftView_->setImage(downRowImageNamed(model->icon));
  infoLabel_->setText(model->title.value_or(""));
}

void DownSheetCell::setSelected(bool selected, bool animated) {
  platform::UITableViewCell::setSelected(selected, animated);
  setBackgroundColor(selected ? platform::UIColor::colorWithRed(12 / 255.0, 102 / 255.0,
                                                                188 / 255.0)
                              : platform::UIColor::whiteColor());
  if (cellData_) leftView_->setImage(downRowImageNamed(selected ? cellData_->icon_on : cellData_->icon));
  infoLabel_->setTextColor(platform::UIColor::blackColor());
}

void DownSheetCell::layoutSubviews() {
  platform::UITableViewCell::layoutSubviews();
  double h = bounds().height();
  leftView_->setFrame({kDownRowIconLeft, (h - kDownRowIconSide) / 2, kDownRowIconSide, kDownRowIconSide});
  double x = kDownRowIconLeft + kDownRowIconSide + kDownRowTitleGap;
  infoLabel_->setFrame({x, (h - 20) / 2, 140, 20});
  lineView_->setFrame({x, 54, platform::UIScreen::mainScreen().bounds().width(), 0.5});
}
