/*
 * A load-more footer that shows an arrow, a loading image or a no-data image beside a text label,
 * according to the refresh state. Preparation stores the titles and puts the views in their idle
 * look, placing lays them out in a row, and each later change of state goes through setState,
 * which switches the images and then the text.
 */
#include "ui/screens/QKRefreshFooter.h"

#include <utility>

#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"

using platform::RefreshState;

std::shared_ptr<QKRefreshFooter> QKRefreshFooter::footerWithRefreshingBlock(Block block) {
  return RefreshFooter::footerWithRefreshingBlock<QKRefreshFooter>(std::move(block));
}

void QKRefreshFooter::prepare() {
  // The base class prepares first, so the titles and views set below are not overwritten by it.
  RefreshFooter::prepare();
  setTitle(QKUnity::getLocalizedString("QKRefreshBackFooterIdleText"), RefreshState::Idle);
  setTitle(QKUnity::getLocalizedString("QKRefreshBackFooterPullingText"), RefreshState::Pulling);
  setTitle(QKUnity::getLocalizedString("QKRefreshBackFooterRefreshingText"),
           RefreshState::Refreshing);
  setTitle(QKUnity::getLocalizedString("QKRefreshBackFooterNoMoreDataText"),
           RefreshState::NoMoreData);
  // The row is placed by constraints; ones derived from the autoresizing mask would conflict with
  // them.
  contentView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  addSubview(contentView_);
  qk_fillRefreshContent(*contentView_,
                        {arrowImageView(), loadingImageView(), noDataImageView(), stateLabel()});
  // These three steps match the Idle case of setState, which returns early when the state does not
  // change and so cannot be relied on for the starting look.
  arrowImageView()->setTransform(qk_refreshArrowTurnedUp());
  stopLoadingAnimating();
  noDataImageView()->setHidden(true);
}

void QKRefreshFooter::placeSubviews() {
  RefreshFooter::placeSubviews();
  // The constraints are replaced as one set, so placing the views again does not pile up
  // duplicates.
  constraints_.replace(qk_refreshRowConstraints(
      sharedAs<platform::UIView>(), contentView_,
      {arrowImageView(), loadingImageView(), noDataImageView()}, stateLabel(), nullptr));
}

const std::shared_ptr<platform::UIImageView>& QKRefreshFooter::arrowImageView() {
  return qk_refreshImageView(*this, arrow_, "qk_refresh_arrow_down");
}

const std::shared_ptr<platform::UIImageView>& QKRefreshFooter::loadingImageView() {
  return qk_refreshImageView(*this, loading_, "qk_refresh_loading");
}

const std::shared_ptr<platform::UIImageView>& QKRefreshFooter::noDataImageView() {
  return qk_refreshImageView(*this, noData_, "qk_refresh_no_data");
}

// Starting and stopping must use the same key, or the running animation would not be found.
void QKRefreshFooter::startLoadingAnimating() {
  qk_startRefreshLoading(*loadingImageView(), kLoadingAnimationKey);
}

void QKRefreshFooter::stopLoadingAnimating() {
  qk_stopRefreshLoading(*loadingImageView(), kLoadingAnimationKey);
}

void QKRefreshFooter::setTitle(const std::optional<std::string>& title, RefreshState state) {
  titles_.setTitle(*this, title, state);
}

void QKRefreshFooter::setState(RefreshState state) {
  // Read before the base class stores the new state; the Idle case depends on where the footer
  // came from.
  const RefreshState old = this->state();
  if (state == old) return;
  RefreshFooter::setState(state);
  // Hidden for every new state; only NoMoreData shows it again.
  noDataImageView()->setHidden(true);
  auto arrow = arrowImageView();
  switch (state) {
    case RefreshState::Idle:
      arrow->setHidden(false);
      stopLoadingAnimating();
      // Pulling leaves the arrow unturned and Refreshing hides it. Coming back from Refreshing it
      // is reset at once, while from Pulling the user sees it turn back over 0.25 seconds.
      if (old == RefreshState::Refreshing) {
        arrow->setTransform(qk_refreshArrowTurnedUp());
        loadingImageView()->setAlpha(1);
      } else {
        platform::UIView::animateWithDuration(
            0.25, [arrow] { arrow->setTransform(qk_refreshArrowTurnedUp()); });
      }
      break;
    case RefreshState::Pulling:
      arrow->setHidden(false);
      stopLoadingAnimating();
      // The identity transform shows the arrow as its image is drawn. The block holds its own
      // pointer to the view, which keeps it alive during the animation.
      platform::UIView::animateWithDuration(
          0.25, [arrow] { arrow->setTransform(platform::CGAffineTransform()); });
      break;
    case RefreshState::Refreshing:
      arrow->setHidden(true);
      startLoadingAnimating();
      break;
    case RefreshState::NoMoreData:
      arrow->setHidden(true);
      noDataImageView()->setHidden(false);
      stopLoadingAnimating();
      break;
    // The arrow and the loading image stay as the previous state left them.
    case RefreshState::WillRefresh:
      break;
  }
  titles_.show(*this, state);
}
