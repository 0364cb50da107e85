/*
 * Turns each refresh state into what the header shows: one image out of arrow, spinner and tick,
 * and a title. prepare sets the default titles and gathers the views in the content view,
 * placeSubviews ties them together with constraints, and from then on setState does the switching.
 * The end of a refresh is the one change that finishes later: the completed look goes up at once,
 * and a block on the main queue puts the idle look back. stateChanges_ links the two, so that a
 * late block leaves a newer state alone.
 */
#include "ui/screens/QKRefreshHeader.h"

#include <chrono>
#include <utility>

#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CABasicAnimation.h"
#include "platform/ui/CALayer.h"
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
  // The first setTitle also makes the state label and adds it to the header, because storing a
  // title refreshes the label at once.
  setTitle(QKUnity::getLocalizedString("QKRefreshHeaderIdleText"), RefreshState::Idle);
  setTitle(QKUnity::getLocalizedString("QKRefreshHeaderPullingText"), RefreshState::Pulling);
  setTitle(QKUnity::getLocalizedString("QKRefreshHeaderRefreshingText"), RefreshState::Refreshing);
  setTitle(QKUnity::getLocalizedString("Refresh completed"), RefreshState::NoMoreData);
  contentView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  addSubview(contentView_);
  // The getters create each image view as a direct child of the header; adding it to the content
  // view moves it there. List order is stacking order, the label on top.
  qk_fillRefreshContent(*contentView_, {copyrightImageView(), arrowImageView(), loadingImageView(),
                                        loadCompleteImageView(), stateLabel()});
  // The three state images share one spot, so the spinner and the tick are hidden here and the
  // arrow alone is left showing for the idle state.
  stopLoadingAnimating();
  loadCompleteImageView()->setHidden(true);
}

void QKRefreshHeader::placeSubviews() {
  RefreshHeader::placeSubviews();
  // The arrow goes first because the title is spaced from the first image of the list; the others
  // share its left edge.
  constraints_.replace(
      qk_refreshRowConstraints(sharedAs<platform::UIView>(), contentView_,
                               {arrowImageView(), loadingImageView(), loadCompleteImageView()},
                               stateLabel(), copyrightImageView()));
}

void QKRefreshHeader::setTitle(const std::optional<std::string>& title, RefreshState state) {
  titles_.setTitle(*this, title, state);
}

void QKRefreshHeader::setTitleDictionary(std::optional<platform::Dictionary> titles) {
  // Stored before the check, so passing none clears the kept dictionary while titles applied
  // earlier stay.
  titleDictionary_ = std::move(titles);
  if (!titleDictionary_) return;
  for (RefreshState state : {RefreshState::Idle, RefreshState::WillRefresh, RefreshState::Pulling,
                             RefreshState::Refreshing, RefreshState::NoMoreData}) {
    // Pulling has the number 2, for example, so its title is looked up under "2".
    std::string key = std::to_string(static_cast<int>(state));
    auto it = titleDictionary_->find(key);
    // A nil value counts as absent and leaves the title as it was, whereas a list reaches setTitle
    // as "" and blanks it.
    if (it == titleDictionary_->end() || it->second.isNil()) continue;
    setTitle(qk_stringValueForKey(*titleDictionary_, key), state);
  }
}

const std::shared_ptr<platform::UIImageView>& QKRefreshHeader::copyrightImageView() {
  if (!copyright_) {
    qk_refreshImageView(*this, copyright_, "qk_refresh_copy_right");
    // The view spans the header's width, so the image would be stretched across it without this
    // mode.
    copyright_->setContentMode(platform::UIViewContentMode::Center);
  }
  return copyright_;
}

const std::shared_ptr<platform::UIImageView>& QKRefreshHeader::arrowImageView() {
  return qk_refreshImageView(*this, arrow_, "qk_refresh_arrow_down");
}

const std::shared_ptr<platform::UIImageView>& QKRefreshHeader::loadingImageView() {
  return qk_refreshImageView(*this, loading_, "qk_refresh_loading");
}

const std::shared_ptr<platform::UIImageView>& QKRefreshHeader::loadCompleteImageView() {
  return qk_refreshImageView(*this, complete_, "qk_refresh_no_data");
}

void QKRefreshHeader::startLoadingAnimating() {
  qk_startRefreshLoading(*loadingImageView(), kLoadingAnimationKey);
}

void QKRefreshHeader::stopLoadingAnimating() {
  qk_stopRefreshLoading(*loadingImageView(), kLoadingAnimationKey);
}

void QKRefreshHeader::setState(RefreshState state) {
  // Read before the base class takes the new state: the Idle case needs to know whether a refresh
  // came before.
  const RefreshState old = this->state();
  // A repeated state changes nothing: a second Idle during the completion display neither cuts it
  // short nor makes its block stale.
  if (state == old) return;
  RefreshHeader::setState(state);
  ++stateChanges_;
  // A pull that starts during the completion display has to remove the tick here, since the
  // delayed block then does nothing.
  loadCompleteImageView()->setHidden(true);
  // Touches come back on every change before the switch, so leaving the refreshing state restores
  // them even if the flag was turned off meanwhile.
  if (auto scroll = scrollView()) scroll->setUserInteractionEnabled(true);
  const platform::CGAffineTransform turnedUp = qk_refreshArrowTurnedUp();
  switch (state) {
    case RefreshState::Refreshing:
      if (compatibleWithLargeTitle_) {
        if (auto scroll = scrollView()) scroll->setUserInteractionEnabled(false);
      }
      loadingImageView()->setAlpha(1);
      startLoadingAnimating();
      arrowImageView()->setHidden(true);
      break;
    case RefreshState::Pulling:
      stopLoadingAnimating();
      arrowImageView()->setHidden(false);
      UIView::animateWithDuration(
          0.25, [arrow = arrowImageView(), turnedUp] { arrow->setTransform(turnedUp); });
      break;
    case RefreshState::Idle:
      // Coming from Pulling, for instance, nothing was refreshed, so the arrow just turns back
      // down.
      if (old != RefreshState::Refreshing) {
        stopLoadingAnimating();
        arrowImageView()->setHidden(false);
        UIView::animateWithDuration(0.25, [arrow = arrowImageView()] {
          arrow->setTransform(platform::CGAffineTransform());
        });
        break;
      }
      {
        // A refresh just ended: the tick and the completed title for a
        // moment, then the arrow again. The header is held until then.
        arrowImageView()->setTransform(platform::CGAffineTransform());
        arrowImageView()->setHidden(true);
        stopLoadingAnimating();
        loadCompleteImageView()->setHidden(false);
        // If this change is number 3, a new pull makes the counter 4, and the block, still holding
        // 3, returns without touching the images.
        const unsigned long completion = stateChanges_;
        auto self = sharedAs<QKRefreshHeader>();
        platform::DispatchQueue::main().after(
            std::chrono::duration_cast<platform::Clock::duration>(
                std::chrono::duration<double>(kCompletionDisplaySeconds)),
            [self, completion] {
              // Skipped once a pull or a refresh has begun since: it would
              // hide the arrow of the new pull or the spinner.
              if (self->stateChanges_ != completion) return;
              self->stopLoadingAnimating();
              self->arrowImageView()->setHidden(false);
              self->loadCompleteImageView()->setHidden(true);
              self->arrowImageView()->setTransform(platform::CGAffineTransform());
              // Written straight to the label: the state is Idle already, so setState would return
              // at once.
              self->titles_.show(*self, RefreshState::Idle);
            });
        // The completed title is the one stored for NoMoreData, though the state is Idle.
        // Returning here keeps the last line from replacing it with the idle title.
        titles_.show(*this, RefreshState::NoMoreData);
        return;
      }
    // WillRefresh and NoMoreData leave the arrow and the spinner as they are and change the title.
    default:
      break;
  }
  titles_.show(*this, state);
}
