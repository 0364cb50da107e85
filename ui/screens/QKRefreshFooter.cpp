#include "ui/screens/QKRefreshFooter.h"

#include <utility>

#include "foundation/util/QKUnity.h"
#include "platform/graphics/UIFont.h"

using platform::RefreshState;

std::shared_ptr<QKRefreshFooter> QKRefreshFooter::footerWithRefreshingBlock(Block block) {
  return RefreshFooter::footerWithRefreshingBlock<QKRefreshFooter>(std::move(block));
}

void QKRefreshFooter::prepare() {
  RefreshFooter::prepare();
  setTitle(QKUnity::getLocalizedString("QKRefreshBackFooterIdleText"), RefreshState::Idle);
  setTitle(QKUnity::getLocalizedString("QKRefreshBackFooterPullingText"), RefreshState::Pulling);
  setTitle(QKUnity::getLocalizedString("QKRefreshBackFooterRefreshingText"),
           RefreshState::Refreshing);
  setTitle(QKUnity::getLocalizedString("QKRefreshBackFooterNoMoreDataText"),
           RefreshState::NoMoreData);
}

void QKRefreshFooter::placeSubviews() {
  RefreshFooter::placeSubviews();
  stateLabel()->setFrame(bounds());
}

const std::shared_ptr<platform::UILabel>& QKRefreshFooter::stateLabel() {
  if (!stateLabel_) {
    stateLabel_ = std::make_shared<platform::UILabel>();
    stateLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
    stateLabel_->setTextColor(
        platform::UIColor::colorWithRed(146 / 255.0, 156 / 255.0, 169 / 255.0));
    stateLabel_->setFont(platform::UIFont::systemFontOfSize(14));
    addSubview(stateLabel_);
  }
  return stateLabel_;
}

void QKRefreshFooter::setTitle(const std::optional<std::string>& title, RefreshState state) {
  if (!title) return;
  stateTitles_[state] = *title;
  stateLabel()->setText(this->title(this->state()).value_or(""));
}

std::optional<std::string> QKRefreshFooter::title(RefreshState state) const {
  auto it = stateTitles_.find(state);
  if (it == stateTitles_.end()) return std::nullopt;
  return it->second;
}

void QKRefreshFooter::setState(RefreshState state) {
  if (state == this->state()) return;
  RefreshFooter::setState(state);
  stateLabel()->setText(title(state).value_or(""));
}
