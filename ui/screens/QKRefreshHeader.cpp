#include "ui/screens/QKRefreshHeader.h"

#include <utility>

#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/ui/UIScrollView.h"

using platform::RefreshState;

namespace {

constexpr platform::CGFloat kHeight = 44;

}  // namespace

std::shared_ptr<QKRefreshHeader> QKRefreshHeader::headerWithRefreshingBlock(Block block) {
  return RefreshHeader::headerWithRefreshingBlock<QKRefreshHeader>(std::move(block));
}

void QKRefreshHeader::prepare() {
  RefreshHeader::prepare();
  setHeight(kHeight);
  setTitle(QKUnity::getLocalizedString("QKRefreshHeaderIdleText"), RefreshState::Idle);
  setTitle(QKUnity::getLocalizedString("QKRefreshHeaderPullingText"), RefreshState::Pulling);
  setTitle(QKUnity::getLocalizedString("QKRefreshHeaderRefreshingText"), RefreshState::Refreshing);
  setTitle(QKUnity::getLocalizedString("Refresh completed"), RefreshState::NoMoreData);
}

void QKRefreshHeader::placeSubviews() {
  RefreshHeader::placeSubviews();
  stateLabel()->setFrame(bounds());
}

void QKRefreshHeader::setTitle(const std::optional<std::string>& title, RefreshState state) {
  titles_.setTitle(*this, title, state);
}

void QKRefreshHeader::setTitleDictionary(std::optional<platform::Dictionary> titles) {
  titleDictionary_ = std::move(titles);
  if (!titleDictionary_) return;
  for (RefreshState state : {RefreshState::Idle, RefreshState::WillRefresh, RefreshState::Pulling,
                             RefreshState::Refreshing, RefreshState::NoMoreData}) {
    std::string key = std::to_string(static_cast<int>(state));
    auto it = titleDictionary_->find(key);
    if (it == titleDictionary_->end() || it->second.isNil()) continue;
    setTitle(qk_stringValueForKey(*titleDictionary_, key), state);
  }
}

void QKRefreshHeader::setState(RefreshState state) {
  if (state == this->state()) return;
  RefreshHeader::setState(state);
  if (auto scroll = scrollView()) {
    scroll->setUserInteractionEnabled(
        !(state == RefreshState::Refreshing && compatibleWithLargeTitle_));
  }
  titles_.show(*this, state);
}
