#include "ui/screens/QKFileRowViews.h"

#include "foundation/ui/QKButtonHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "platform/graphics/UIImage.h"

using namespace platform;

std::shared_ptr<UIFont> qk_fileRowNameFont() { return UIFont::systemFontOfSize(17); }

std::shared_ptr<UILabel> qk_fileRowNameLabel(int lines) {
  auto label = std::make_shared<UILabel>();
  label->setFont(qk_fileRowNameFont());
  label->setTextColor(qk_colorWithRGB(0x282E3D));
  label->setNumberOfLines(lines);
  label->setLineBreakMode(NSLineBreakMode::kByTruncatingMiddle);
  return label;
}

UILabel& qk_fileRowSmallStyle(UILabel& label) {
  label.setFont(UIFont::systemFontOfSize(13));
  label.setTextColor(qk_colorWithRGB(0xA6AAB2));
  label.setNumberOfLines(1);
  return label;
}

std::shared_ptr<QKBorderLabel> qk_fileRowVersionLabel() {
  auto label = std::make_shared<QKBorderLabel>();
  label->setFont(UIFont::systemFontOfSize(10));
  label->setContentInsets({0, 5, 0, 5});
  label->setTintColor(qk_colorWithRGB(0x8C8D91));
  label->setBorderCornerRadius(2);
  label->setBorderWidth(0.5);
  return label;
}

std::shared_ptr<UIButton> qk_fileRowMoreButton(std::function<void(UIButton&)> tapped) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  qk_setNormalImage(*button, UIImage::imageNamed("qk_filelist_more"));
  button->addAction(
      [tapped = std::move(tapped)](UIControl& control, const UIEvent*) {
        if (auto* pressed = dynamic_cast<UIButton*>(&control)) tapped(*pressed);
      },
      UIControlEventTouchUpInside);
  return button;
}
