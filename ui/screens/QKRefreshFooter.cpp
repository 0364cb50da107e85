#include "ui/screens/QKRefreshFooter.h"

#include <utility>

#include "foundation/values/QKLocalizedString.h"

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

void QKRefreshFooter::setTitle(const std::optional<std::string>& title, RefreshState state) {
  titles_.setTitle(*this, title, state);
}

void QKRefreshFooter::setState(RefreshState state) {
  if (state == this->state()) return;
  RefreshFooter::setState(state);
  titles_.show(*this, state);
}
