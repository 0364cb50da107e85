/*
 * Installs the refresh controls on the list that pagingList() returns and routes their blocks
 * through loadNewData and loadMoreData to the subclass's hooks. The blocks hold the screen weakly
 * and do nothing once it is gone. Both install methods clear loadComplete_, which loadMoreData
 * later reads.
 */
#include "ui/screens/QKListPaging.h"

#include "platform/ui/RefreshControl.h"
#include "ui/screens/QKScrollViewRefresh.h"

void QKListPaging::usePullToRefresh() {
  loadComplete_ = false;
  auto& list = pagingList();
  if (list.refreshHeader()) qk_endHeaderRefresh(list);
  std::weak_ptr<QKListPaging> weak = pagingSelf();
  qk_useRefreshHeaderWithCustomTitleDictionary(list, customRefreshTitleDictionary(),
                                               pagingCompatibleWithLargeTitle(), [weak] {
                                                 if (auto self = weak.lock()) self->loadNewData();
                                               });
  // Has to follow the install, which puts a header there to take the inset.
  if (auto top = pagingIgnoredInsetTop()) {
    list.refreshHeader()->setIgnoredScrollViewContentInsetTop(*top);
  }
}

void QKListPaging::beginRefresh() {
  qk_beginHeaderRefresh(pagingList());
}

void QKListPaging::endRefresh() {
  qk_endHeaderRefresh(pagingList());
}

void QKListPaging::refreshCompleted() {
  qk_removeRefreshHeader(pagingList());
}

void QKListPaging::usePullToLoadMore() {
  // Cleared ahead of the early return, so a repeated call also makes loadMoreData report false
  // until the mark is set again.
  loadComplete_ = false;
  auto& list = pagingList();
  if (list.refreshFooter()) {
    endLoadMore();
    return;
  }
  std::weak_ptr<QKListPaging> weak = pagingSelf();
  qk_useRefreshFooterWithRefreshingBlock(list, [weak] {
    if (auto self = weak.lock()) self->loadMoreData();
  });
  if (auto bottom = pagingIgnoredInsetBottom()) {
    list.refreshFooter()->setIgnoredScrollViewContentInsetBottom(*bottom);
  }
}

void QKListPaging::endLoadMore() {
  qk_endFooterRefresh(pagingList());
}

void QKListPaging::loadMoreCompleted() {
  qk_endFooterRefreshWithNoMoreData(pagingList());
}

void QKListPaging::loadNewData() {
  didStartRefresh();
}

void QKListPaging::loadMoreData() {
  // The hook below runs either way; true tells the subclass that nothing is left to fetch.
  if (loadComplete_) endLoadMore();
  didStartLoadMoreIsComplete(loadComplete_);
}

std::vector<std::shared_ptr<platform::NSLayoutConstraint>> qk_pinToEdges(
    const std::shared_ptr<platform::UIView>& view,
    const std::shared_ptr<platform::UIView>& container) {
  using platform::NSLayoutAttribute;
  // Otherwise the autoresizing mask would become constraints of its own and conflict with these
  // four.
  view->setTranslatesAutoresizingMaskIntoConstraints(false);
  std::vector<std::shared_ptr<platform::NSLayoutConstraint>> pins;
  for (auto attribute : {NSLayoutAttribute::Top, NSLayoutAttribute::Left, NSLayoutAttribute::Right,
                         NSLayoutAttribute::Bottom}) {
    pins.push_back(platform::NSLayoutConstraint::constraintWithItem(
        {.view1 = view, .attribute1 = attribute, .view2 = container, .attribute2 = attribute}));
  }
  return pins;
}
