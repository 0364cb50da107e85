#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIScrollView.h"

// What the base list screens share: the pull-to-refresh header and the
// load-more footer of their list, installed when the subclass asks, and the
// two hooks a pull ends in. The base counts no pages and never decides that
// the last one came. Main thread only.
class QKListPaging {
 public:
  virtual ~QKListPaging() = default;

  // The subclass's mark that every page is loaded; the base only clears it
  // (in usePullToRefresh and usePullToLoadMore) and reads it in loadMoreData.
  bool isLoadComplete() const { return loadComplete_; }
  void setLoadComplete(bool complete) { loadComplete_ = complete; }

  // Ends a running refresh, then installs the header (or gives the one there
  // the titles and a new block).
  void usePullToRefresh();
  // Each does nothing without its control.
  void beginRefresh();
  void endRefresh();
  // Ends and removes the header.
  void refreshCompleted();
  // Installs the footer; with one there, only ends its loading.
  void usePullToLoadMore();
  void endLoadMore();
  // Ends loading in the no-more-data state.
  void loadMoreCompleted();
  void loadNewData();
  // With every page marked loaded, ends the footer first; then the hook.
  void loadMoreData();

  virtual void didStartRefresh() {}
  virtual void didStartLoadMoreIsComplete(bool /*complete*/) {}
  // Titles by refresh-state number ("1" to "5"); none keeps the header's own.
  virtual std::optional<platform::Dictionary> customRefreshTitleDictionary() {
    return std::nullopt;
  }

 protected:
  virtual platform::UIScrollView& pagingList() = 0;
  // Held weakly by the refreshing blocks, so a list never keeps its screen.
  virtual std::weak_ptr<QKListPaging> pagingSelf() = 0;
  // What a table screen adds to its header and footer; a collection none.
  virtual bool pagingCompatibleWithLargeTitle() { return false; }
  virtual std::optional<platform::CGFloat> pagingIgnoredInsetTop() { return std::nullopt; }
  virtual std::optional<platform::CGFloat> pagingIgnoredInsetBottom() { return std::nullopt; }

 private:
  bool loadComplete_ = false;
};

// The view's four edges on the container's, the view laid out by them; not
// installed.
std::vector<std::shared_ptr<platform::NSLayoutConstraint>> qk_pinToEdges(
    const std::shared_ptr<platform::UIView>& view,
    const std::shared_ptr<platform::UIView>& container);
