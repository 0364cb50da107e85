#include "foundation/ui/QKButtonHelper.h"

#include <limits>

#include "foundation/ui/QKImageHelper.h"
#include "foundation/ui/QKStringDrawingHelper.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

using platform::CGFloat;
using platform::NSAttributedString;
using platform::UIButton;
using platform::UIColor;
using platform::UIControlState;
using platform::UIImage;

namespace {

constexpr UIControlState kNormal = platform::UIControlStateNormal;
constexpr UIControlState kHighlighted = platform::UIControlStateHighlighted;
constexpr UIControlState kDisabled = platform::UIControlStateDisabled;
constexpr UIControlState kSelected = platform::UIControlStateSelected;
constexpr UIControlState kSelectedHighlighted = kSelected | kHighlighted;
constexpr float kDefaultSpace = 6;

void titleColor(UIButton& button, const std::optional<UIColor>& color, UIControlState state) {
  if (color) button.setTitleColor(color, state);
}

void image(UIButton& button, const std::shared_ptr<UIImage>& image, UIControlState state) {
  if (image) button.setImage(image, state);
}

void backgroundColor(UIButton& button, const std::optional<UIColor>& color, UIControlState state) {
  if (color) button.setBackgroundImage(qk_imageWithColor(color), state);
}

void attributedTitle(UIButton& button,
                     const std::shared_ptr<NSAttributedString>& title,
                     UIControlState state) {
  if (title) button.setAttributedTitle(title, state);
}

}  // namespace

void qk_setNormalTitleColor(UIButton& button, const std::optional<UIColor>& color) {
  titleColor(button, color, kNormal);
}
void qk_setNormalHighlightTitleColor(UIButton& button, const std::optional<UIColor>& color) {
  titleColor(button, color, kHighlighted);
}
void qk_setHighlightTitleColor(UIButton& button, const std::optional<UIColor>& color) {
  titleColor(button, color, kHighlighted);
}
void qk_setSelectedTitleColor(UIButton& button, const std::optional<UIColor>& color) {
  titleColor(button, color, kSelected);
}
void qk_setSelectedHighlightTitleColor(UIButton& button, const std::optional<UIColor>& color) {
  titleColor(button, color, kSelectedHighlighted);
}
void qk_setDisableTitleColor(UIButton& button, const std::optional<UIColor>& color) {
  titleColor(button, color, kDisabled);
}

void qk_setNormalImage(UIButton& button, const std::shared_ptr<UIImage>& i) {
  image(button, i, kNormal);
}
void qk_setNormalHighlightImage(UIButton& button, const std::shared_ptr<UIImage>& i) {
  image(button, i, kHighlighted);
}
void qk_setHighlightImage(UIButton& button, const std::shared_ptr<UIImage>& i) {
  image(button, i, kHighlighted);
}
void qk_setSelectedImage(UIButton& button, const std::shared_ptr<UIImage>& i) {
  image(button, i, kSelected);
}
void qk_setSelectedHighlightImage(UIButton& button, const std::shared_ptr<UIImage>& i) {
  image(button, i, kSelectedHighlighted);
}
void qk_setDisableImage(UIButton& button, const std::shared_ptr<UIImage>& i) {
  image(button, i, kDisabled);
}

void qk_setNormalBackgroundColor(UIButton& button, const std::optional<UIColor>& color) {
  backgroundColor(button, color, kNormal);
}
void qk_setHighlightBackgroundColor(UIButton& button, const std::optional<UIColor>& color) {
  backgroundColor(button, color, kHighlighted);
}
void qk_setSelectedBackgroundColor(UIButton& button, const std::optional<UIColor>& color) {
  backgroundColor(button, color, kSelected);
}
void qk_setDisableBackgroundColor(UIButton& button, const std::optional<UIColor>& color) {
  backgroundColor(button, color, kDisabled);
}

void qk_setNormalBackgroundImage(UIButton& button, const std::shared_ptr<UIImage>& i) {
  button.setBackgroundImage(i, kNormal);
}
void qk_setHighlightBackgroundImage(UIButton& button, const std::shared_ptr<UIImage>& i) {
  button.setBackgroundImage(i, kHighlighted);
}
void qk_setSelectedBackgroundImage(UIButton& button, const std::shared_ptr<UIImage>& i) {
  button.setBackgroundImage(i, kSelected);
}
void qk_setDisableBackgroundImage(UIButton& button, const std::shared_ptr<UIImage>& i) {
  button.setBackgroundImage(i, kDisabled);
}

void qk_setTitle(UIButton& button, const std::optional<std::string>& title) {
  qk_setNormalTitle(button, title);
}
void qk_setNormalTitle(UIButton& button, const std::optional<std::string>& title) {
  button.setTitle(title, kNormal);
}
void qk_setHighlightTitle(UIButton& button, const std::optional<std::string>& title) {
  button.setTitle(title, kHighlighted);
}
void qk_setSelectedTitle(UIButton& button, const std::optional<std::string>& title) {
  button.setTitle(title, kSelected);
}
void qk_setDisableTitle(UIButton& button, const std::optional<std::string>& title) {
  button.setTitle(title, kDisabled);
}

void qk_setAttributedTitle(UIButton& button, const std::shared_ptr<NSAttributedString>& title) {
  qk_setNormalAttributedTitle(button, title);
}
void qk_setNormalAttributedTitle(UIButton& button,
                                 const std::shared_ptr<NSAttributedString>& title) {
  attributedTitle(button, title, kNormal);
}
void qk_setHighlightAttributedTitle(UIButton& button,
                                    const std::shared_ptr<NSAttributedString>& title) {
  attributedTitle(button, title, kHighlighted);
}
void qk_setSelectedAttributedTitle(UIButton& button,
                                   const std::shared_ptr<NSAttributedString>& title) {
  attributedTitle(button, title, kSelected);
}
void qk_setDisableAttributedTitle(UIButton& button,
                                  const std::shared_ptr<NSAttributedString>& title) {
  attributedTitle(button, title, kDisabled);
}

void qk_setTitleFont(UIButton& button, const std::shared_ptr<platform::UIFont>& font) {
  if (font) button.titleLabel()->setFont(font);
}

void qk_centerImageAndTitle(UIButton& button, float space) {
  platform::CGSize image = button.imageView()->frame().size;
  const auto& label = *button.titleLabel();
  platform::CGSize title = qk_sizeWithFont(
      label.text(), label.font(), {std::numeric_limits<float>::max(), label.frame().height()});
  CGFloat total = image.height + title.height + space;
  button.setImageEdgeInsets({-(total - image.height), 0, 0, -title.width});
  button.setTitleEdgeInsets({0, -image.width, -(total - title.height), 0});
}

void qk_centerImageAndTitle(UIButton& button) {
  qk_centerImageAndTitle(button, kDefaultSpace);
}

void qk_lineImageAndTitleWithSpace(UIButton& button, CGFloat space) {
  button.setImageEdgeInsets({0, -space / 2, 0, space / 2});
  button.setTitleEdgeInsets({0, space / 2, 0, -space / 2});
}

void qk_lineImageAndTitle(UIButton& button) {
  qk_lineImageAndTitleWithSpace(button, kDefaultSpace);
}

void qk_lineImageAndTitleWithSpace(UIButton& button, CGFloat space, CGFloat leftMargin) {
  button.setContentHorizontalAlignment(platform::UIControlContentHorizontalAlignment::Left);
  button.setImageEdgeInsets({0, leftMargin, 0, space / 2});
  button.setTitleEdgeInsets({0, space / 2 + leftMargin, 0, 0});
}
