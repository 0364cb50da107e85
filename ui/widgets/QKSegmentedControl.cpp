/*
 * Builds a row of title buttons with a line below and turns taps and calls from code into one
 * recolouring and slide. The constructor runs build before place, because place needs the measured
 * widths and the line that build creates. A tap and setSelectedSegmentIndex both store the new
 * index and then call change. The old index catches up only when the animation completes, just
 * before the delegate is told.
 */
#include "ui/widgets/QKSegmentedControl.h"

#include <limits>

#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UILabel.h"

using namespace platform;

QK_CLASS(QKSegmentedControlConfig, Object);
QK_CLASS(QKSegmentedControl, UIControl);

std::shared_ptr<QKSegmentedControlConfig> QKSegmentedControlConfig::defaultConfig() {
  return std::make_shared<QKSegmentedControlConfig>();
}

// A null config is replaced by the defaults before build and place read it.
QKSegmentedControl::QKSegmentedControl(const CGRect& frame,
                                       std::vector<std::string> titles,
                                       std::shared_ptr<QKSegmentedControlConfig> config)
    : UIControl(frame),
      titles_(std::move(titles)),
      config_(config ? std::move(config) : QKSegmentedControlConfig::defaultConfig()) {
  build();
  place();
}

namespace {
// The block runs once, during construction, on a fresh default config; an empty block leaves the
// defaults.
std::shared_ptr<QKSegmentedControlConfig> adjusted(const QKSegmentedControl::ConfigBlock& block) {
  auto config = QKSegmentedControlConfig::defaultConfig();
  if (block) block(*config);
  return config;
}
}  // namespace

QKSegmentedControl::QKSegmentedControl(const CGRect& frame,
                                       std::vector<std::string> titles,
                                       const ConfigBlock& block)
    : QKSegmentedControl(frame, std::move(titles), adjusted(block)) {}

std::shared_ptr<QKSegmentedControl> QKSegmentedControl::segmentedContolWithFrame(
    const CGRect& frame,
    std::vector<std::string> titles,
    std::shared_ptr<QKSegmentedControlConfig> config) {
  return std::make_shared<QKSegmentedControl>(frame, std::move(titles), std::move(config));
}

std::shared_ptr<QKSegmentedControl> QKSegmentedControl::segmentedContolWithFrame(
    const CGRect& frame,
    std::vector<std::string> titles,
    const ConfigBlock& block) {
  return std::make_shared<QKSegmentedControl>(frame, std::move(titles), block);
}

void QKSegmentedControl::build() {
  // Walks a copy, since removing a view changes the list of subviews.
  auto old = subviews();
  for (auto& view : old) view->removeFromSuperview();
  auto font = UIFont::boldSystemFontOfSize(17);
  for (size_t i = 0; i < titles_.size(); ++i) {
    auto button = std::make_shared<UIButton>();
    button->setTag(static_cast<long>(i));
    // The handler captures nothing: it finds the control as the button's superview and the index
    // in its tag. The buttons must therefore stay direct subviews of the control, and they hold no
    // reference back to it.
    button->addAction(
        [](UIControl& sender, const UIEvent*) {
          auto owner = std::dynamic_pointer_cast<QKSegmentedControl>(sender.superview());
          if (!owner) return;
          owner->selectedSegmentIndex_ = sender.tag();
          owner->change(true, true);
        },
        UIControlEventTouchUpInside);
    button->setTitle(titles_[i], UIControlStateNormal);
    button->titleLabel()->setFont(font);
    button->setTitleColor(static_cast<long>(i) == selectedSegmentIndex_ ? config_->selectedColor
                                                                         : config_->normalColor,
                          UIControlStateNormal);
    button->sizeToFit();
    NSAttributes attributes;
    attributes.font = font;
    // With practically no width limit the text does not wrap, so the result is its full
    // single-line width.
    double limit = std::numeric_limits<float>::max();
    titleViewWidths_.push_back(
        boundingRectWithSize(titles_[i], {limit, 0}, NSStringDrawingUsesLineFragmentOrigin, attributes)
            .width());
    titleViews_.push_back(button);
    addSubview(button);
  }
  if (titles_.size() >= 2) {
    scrollLineView_ = std::make_shared<UIView>();
    scrollLineView_->setBackgroundColor(config_->indicatorColor);
    scrollLineView_->layer().setCornerRadius(config_->indicatorCornerRadius);
    addSubview(scrollLineView_);
  }
}

void QKSegmentedControl::place() {
  const auto& insets = config_->segmentContentInsets;
  // Every title takes its text width plus both insets. Widths 40 and 60 with insets of 10 total
  // 140; in 300 points the first title starts at 10 + 160 / 2 = 90 and the second at 150, leaving
  // the group centred.
  float total = 0;
  for (double w : titleViewWidths_) {
    total += static_cast<float>(insets.left + w + insets.right);
  }
  CGRect f = frame();
  float x;
  if (total < f.width()) {
    x = static_cast<float>(insets.left + (f.width() - total) / 2);
  } else {
    // Titles that do not fit widen the control itself, keeping its origin and height.
    setFrame({f.origin, {total, f.height()}});
    x = static_cast<float>(insets.left);
  }
  double h = frame().height() - config_->indicatorHeight;
  for (size_t i = 0; i < titleViews_.size(); ++i) {
    auto w = static_cast<float>(titleViewWidths_[i]);
    titleViews_[i]->setFrame({x, 0, w, h});
    x += w + static_cast<float>(insets.right + insets.left);
  }
  if (!scrollLineView_) return;
  // A negative index turns into a huge unsigned one and fails the bound test, which gives the line
  // no width.
  auto s = static_cast<size_t>(selectedSegmentIndex_);
  CGRect title = s < titleViews_.size() ? titleViews_[s]->frame() : CGRect{};
  // Styles past 1 are not used by any screen; they get the title's width too.
  scrollLineView_->setFrame({title.minX(), frame().height() - config_->indicatorHeight,
                             title.width(), config_->indicatorHeight});
}

void QKSegmentedControl::setSelectedSegmentIndex(long index, bool animated) {
  selectedSegmentIndex_ = index;
  change(animated, false);
}

void QKSegmentedControl::change(bool animated, bool tapped) {
  // Only taps are dropped when nothing changes. The old index starts at -1, so a first tap on
  // title 0 still goes through.
  if (tapped && selectedSegmentIndex_ == oldSelectedIndex_) return;
  // Gives null for an index outside the titles, such as the initial -1, so the first change has no
  // title to turn back.
  auto at = [&](long i) -> UIButton* {
    return i >= 0 && i < static_cast<long>(titleViews_.size())
               ? titleViews_[static_cast<size_t>(i)].get()
               : nullptr;
  };
  auto* old = at(oldSelectedIndex_);
  auto* now = at(selectedSegmentIndex_);
  auto config = config_;
  auto line = scrollLineView_;
  // The animations block may capture locals by reference because it runs before this call returns.
  // The completion runs later, when the control may be gone, so it holds a weak pointer.
  UIView::animateWithDuration(
      animated ? config->animationDuration : 0,
      [&] {
        // The old title comes first: when code selects the current index again both are the same
        // button, and the selected colour must be the one that stays.
        if (old) old->setTitleColor(config->normalColor, UIControlStateNormal);
        if (now) now->setTitleColor(config->selectedColor, UIControlStateNormal);
        if (line) {
          CGRect title = now ? now->frame() : CGRect{};
          CGRect f = line->frame();
          line->setFrame({title.minX(), f.minY(), title.width(), f.height()});
        }
      },
      [weak = std::weak_ptr<Object>(weak_from_this())](bool) {
        auto self = std::static_pointer_cast<QKSegmentedControl>(weak.lock());
        if (!self) return;
        // Both values are read at completion, so the delegate hears the index selected at that
        // moment, not one saved when the change began.
        self->oldSelectedIndex_ = self->selectedSegmentIndex_;
        if (auto* d = self->delegate()) {
          d->segmentedControlDidSelectedSegmentChanged(*self, self->selectedSegmentIndex_);
        }
      });
}
