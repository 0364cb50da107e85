/*
 * Lays out the home tab bar and puts its own button in the place of the tab titled with the
 * localised "moreApp". The button is built on first use and kept, so its selected state lasts
 * across layout passes. A tap selects it and then runs the block set by the owner; deselecting is
 * left to setMoreAppButtonSelect.
 */
#include "shell/QKHomeTabBar.h"

#include <vector>

#include "foundation/ui/QKButtonHelper.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UITabBarButton.h"

QK_CLASS(QKHomeTabBar, platform::UITabBar);

namespace {
const platform::UIColor kTitleGrey = platform::UIColor::colorWithRed(100 / 255.0, 114 / 255.0, 129 / 255.0);
const platform::UIColor kTitleBlue = platform::UIColor::colorWithRed(33 / 255.0, 126 / 255.0, 244 / 255.0);
}  // namespace

const std::shared_ptr<platform::UIButton>& QKHomeTabBar::moreAppButton() {
  if (moreAppButton_) return moreAppButton_;
  auto button = std::make_shared<platform::UIButton>();
  qk_setNormalImage(*button, platform::UIImage::imageNamed("qk_tabbar_more_normal"));
  auto selected = platform::UIImage::imageNamed("qk_tabbar_more_selected");
  qk_setHighlightImage(*button, selected);
  qk_setSelectedImage(*button, selected);
  button->setTitle(QKUnity::getLocalizedString("moreApp"), platform::UIControlStateNormal);
  button->titleLabel()->setFont(platform::UIFont::systemFontOfSize(9.5));
  button->setTitleColor(kTitleGrey, platform::UIControlStateNormal);
  button->setTitleColor(kTitleBlue, platform::UIControlStateSelected);
  button->setTitleColor(kTitleBlue, platform::UIControlStateHighlighted);
  button->sizeToFit();
  button->layoutIfNeeded();  // the centring reads the laid-out frames
  if (isPad(platform::UIDevice::currentDevice())) {
    qk_lineImageAndTitleWithSpace(*button, 5);
  } else {
    qk_centerImageAndTitle(*button, 5);
  }
  // The insets are read back and added to, so whatever the button has at this point is kept and
  // shifted by 5 for the image and 3 for the title.
  auto image = button->imageEdgeInsets();
  image.top += 5;
  button->setImageEdgeInsets(image);
  auto title = button->titleEdgeInsets();
  title.top += 3;
  button->setTitleEdgeInsets(title);
  // The bar owns the button and the button owns this action; a strong pointer here would close a
  // cycle and keep both alive.
  std::weak_ptr<QKHomeTabBar> weakSelf = sharedAs<QKHomeTabBar>();
  button->addAction(
      [weakSelf](platform::UIControl& control, const platform::UIEvent*) {
        if (auto self = weakSelf.lock())
          self->moreAppButtonTaped(static_cast<platform::UIButton&>(control));
      },
      platform::UIControlEventTouchUpInside);
  moreAppButton_ = std::move(button);
  return moreAppButton_;
}

void QKHomeTabBar::setMoreAppButtonSelect(bool select) {
  // Goes through the getter, so this creates the button if need be, even to deselect it.
  // isItemSelect, in contrast, never creates it.
  moreAppButton()->setSelected(select);
}

void QKHomeTabBar::moreAppButtonTaped(platform::UIButton& button) {
  // Selected before the block runs, so the block already sees the new state. This is no toggle: a
  // second tap leaves the button selected and runs the block again.
  button.setSelected(true);
  if (moreAppButtonTapedBlock_) moreAppButtonTapedBlock_(button);
}

void QKHomeTabBar::layoutSubviews() {
  // The base pass goes first, because the tab frames copied below are the ones it sets.
  platform::UITabBar::layoutSubviews();
  const std::string moreTitle = QKUnity::getLocalizedString("moreApp");
  auto views = subviews();  // a copy: the loop changes the bar
  for (const auto& view : views) {
    // Compares the exact class name, so a subclass is skipped; the match is what makes the
    // static_cast below valid.
    if (platform::Runtime::classOf(*view)->name() != "UITabBarButton") continue;
    auto& tab = static_cast<platform::UITabBarButton&>(*view);
    if (tab.label()->text() != moreTitle) continue;
    const auto& more = moreAppButton();
    more->setFrame(tab.frame());
    if (more->superview().get() != this) addSubview(more);
    view->removeFromSuperview();
  }
}
