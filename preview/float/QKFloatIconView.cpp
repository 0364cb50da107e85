/*
 * Rebuilds the ball's icons from the parked entries. showIconView drops the old image views, makes
 * one for each key, places them by their count and lets one of them pop in with a scale animation,
 * which FloatIconScaleEnd removes from the layer when it stops.
 */
#include "preview/float/QKFloatIconView.h"

#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CABasicAnimation.h"
#include "platform/ui/UIImageView.h"

QK_CLASS(QKFloatIconView, platform::UIView);

namespace {

constexpr platform::CGFloat kSmallIconSide = 19;

// Takes itself off the layer once over, as the icon's pop asks.
class FloatIconScaleEnd : public platform::CAAnimationDelegate {
 public:
  // The icon is held weakly, so this delegate does not keep alive one that a later update has
  // dropped.
  explicit FloatIconScaleEnd(std::weak_ptr<platform::UIView> view) : view_(std::move(view)) {}
  void animationDidStop(platform::CABasicAnimation&, bool) override {
    if (auto view = view_.lock()) view->layer().removeAnimationForKey(QKFloatIconView::kScaleAnimationKey);
  }

 private:
  std::weak_ptr<platform::UIView> view_;
};

}  // namespace

void QKFloatIconView::showIconView(const std::map<std::string, platform::Dictionary>& entries,
                                   const std::vector<std::string>& keys) {
  // The loop walks a copy, because removeFromSuperview changes the list of subviews. Subviews that
  // are not image views stay.
  for (const auto& subview : std::vector(subviews())) {
    if (std::dynamic_pointer_cast<platform::UIImageView>(subview)) subview->removeFromSuperview();
  }
  std::vector<std::shared_ptr<platform::UIImageView>> icons;
  for (const auto& key : keys) {
    auto icon = std::make_shared<platform::UIImageView>();
    auto entry = entries.find(key);
    // A key without an entry, or an entry without an icon text, still gets an image view, left
    // blank, so the count and the places keep matching the keys.
    if (entry != entries.end()) {
      auto name = entry->second.find("icon");
      if (name != entry->second.end() && name->second.string())
        icon->setImage(platform::UIImage::imageNamed(*name->second.string()));
    }
    icon->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
    icon->setClipsToBounds(true);
    addSubview(icon);
    icons.push_back(icon);
  }
  const size_t n = icons.size();
  // With no keys the view is simply left empty; the layouts below cover one to five icons.
  if (n == 0 || n > 5) return;

  const platform::CGRect own = bounds();
  const platform::CGFloat w = own.width(), h = own.height(), s = kSmallIconSide;
  auto bordered = [](platform::UIImageView& icon) {
    icon.layer().setBorderWidth(2);
    icon.layer().setBorderColor(platform::UIColor::whiteColor());
  };
  std::shared_ptr<platform::UIImageView> appearing;
  // Small icons shrink into place from 1.2 times their size, while a single large one grows from
  // 0.8.
  double fromScale = 1.2;
  switch (n) {
    case 1:
      icons[0]->setFrame({1, 1, w - 2, h - 2});
      appearing = icons[0];
      fromScale = 0.8;
      break;
    case 2:
      // From two to four icons, the last key takes the newly used place and is the one animated.
      // In a view 40 wide, the first icon spans 21 to 40 and the second 0 to 19.
      icons[0]->setFrame({w - s, 6.5, s, s});
      icons[1]->setFrame({0, 6.5, s, s});
      appearing = icons[1];
      break;
    case 3:
      icons[0]->setFrame({w - s, h - s, s, s});
      icons[1]->setFrame({0, h - s, s, s});
      icons[2]->setFrame({5.5, 0, s, s});
      appearing = icons[2];
      break;
    case 4:
      icons[0]->setFrame({w - s, h - s, s, s});
      icons[1]->setFrame({0, h - s, s, s});
      icons[2]->setFrame({w - s, 0, s, s});
      icons[3]->setFrame({0, 0, s, s});
      appearing = icons[3];
      break;
    default:
      // Full: one icon for the lot, whatever kinds are parked.
      icons[0]->setFrame({1, 1, w - 2, h - 2});
      icons[0]->setImage(platform::UIImage::imageNamed(kFiveIconName));
      appearing = icons[0];
      fromScale = 0.8;
      break;
  }
  if (n >= 2 && n <= 4) {
    for (const auto& icon : icons) bordered(*icon);
  }
  auto scale = platform::CABasicAnimation::animationWithKeyPath("transform.scale");
  scale->setFromValue(fromScale);
  scale->setToValue(1.0);
  scale->setDuration(kScaleDuration);
  scale->setDelegate(std::make_shared<FloatIconScaleEnd>(appearing));
  appearing->layer().addAnimation(scale, kScaleAnimationKey);
}
