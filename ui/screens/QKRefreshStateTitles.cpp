#include "ui/screens/QKRefreshStateTitles.h"

#include "platform/graphics/UIFont.h"

using platform::RefreshState;

const std::shared_ptr<platform::UILabel>& QKRefreshStateTitles::label(
    platform::RefreshControl& control) {
  if (!label_) {
    label_ = std::make_shared<platform::UILabel>();
    label_->setTextAlignment(platform::NSTextAlignment::kCenter);
    label_->setTextColor(platform::UIColor::colorWithRed(146 / 255.0, 156 / 255.0, 169 / 255.0));
    label_->setFont(platform::UIFont::systemFontOfSize(14));
    control.addSubview(label_);
  }
  return label_;
}

void QKRefreshStateTitles::setTitle(platform::RefreshControl& control,
                                    const std::optional<std::string>& title,
                                    RefreshState state) {
  if (!title) return;
  titles_[state] = *title;
  show(control, control.state());
}

std::optional<std::string> QKRefreshStateTitles::title(RefreshState state) const {
  auto it = titles_.find(state);
  if (it == titles_.end()) return std::nullopt;
  return it->second;
}

void QKRefreshStateTitles::show(platform::RefreshControl& control, RefreshState state) {
  label(control)->setText(title(state).value_or(""));
}
