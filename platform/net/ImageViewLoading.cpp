/*
 * Ties image loads to views through a small state object attached to each view, which carries the
 * id of the latest request and the operation to cancel. Starting a load cancels the previous one,
 * attaches a new state and gives the manager a completion that knows the view weakly and the id by
 * value. When a result arrives, that id is compared with the view's current state, and a mismatch
 * drops the result. Requests made by callers themselves replace the same state, so they and the
 * loads supersede each other.
 */
#include "platform/net/ImageViewLoading.h"

#include <atomic>

#include "platform/foundation/NSURL.h"
#include "platform/net/ImageManager.h"
#include "platform/runtime/AssociatedObjects.h"
#include "platform/ui/UIImageView.h"

namespace platform {

namespace {

// The view's latest load.
struct LoadState {
  // Ids handed out start at 1, so 0 belongs to no request.
  uint64_t id = 0;
  std::shared_ptr<NSURL> url;
  std::shared_ptr<ImageLoadOperation> operation;  // none once it has ended
  bool finished = false;
};

// The platform's animation option values: the transition field (bits 20 to
// 23) set to cross-dissolve, and touches allowed meanwhile.
constexpr UIViewAnimationOptions kTransitionCrossDissolve = 5UL << 20;
constexpr UIViewAnimationOptions kAllowUserInteraction = 1UL << 1;

// Only the addresses of these two serve as keys; their values are not used.
const char kLoadStateKey = 0;
const char kTransitionKey = 0;

std::shared_ptr<LoadState> loadState(const UIImageView& view) {
  return getAssociatedObject(view, &kLoadStateKey).as<std::shared_ptr<LoadState>>();
}

// One counter for all views, so a token taken from one view does not match another view's request.
uint64_t nextLoadId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

}  // namespace

ImageTransition ImageTransition::fadeTransition() {
  return {0.5, kTransitionCrossDissolve | kAllowUserInteraction};
}

void setImageWithURL(const std::shared_ptr<UIImageView>& view, ImageViewLoad load) {
  if (!view) return;
  const uint64_t id = beginImageRequest(*view);
  auto state = loadState(*view);
  state->url = load.url;
  // Set before the load starts, because an image in memory is set during the loadImage call and
  // the placeholder would then cover it.
  view->setImage(load.placeholder);

  std::weak_ptr<UIImageView> weakView = view;
  auto finished = [weakView, id, completed = std::move(load.completed)](const ImageLoadResult& result) {
    auto view = weakView.lock();
    if (!view) return;
    auto current = loadState(*view);
    // Only the view's latest load may touch it.
    if (!current || current->id != id) return;
    // The state is marked as ended before the caller's completion runs, so that completion sees no
    // pending load and may start a new one on this view.
    current->operation.reset();
    current->finished = true;
    if (result.image) {
      auto transition = imageTransition(*view);
      if (transition && result.cacheType != ImageCacheType::kMemory) {
        UIView::transitionWithView(view, transition->duration, transition->animationOptions,
                                   [&] { view->setImage(result.image); });
      } else {
        view->setImage(result.image);
      }
    }
    if (completed) completed(result);
  };
  auto service = load.manager ? load.manager : ImageManager::sharedManager();
  // The completion can run inside this call and can even start another load on the view. The
  // operation is therefore stored only while this state is unfinished and still the attached one.
  auto operation =
      service->loadImage(load.url, load.options, load.context, std::move(load.progress), std::move(finished));
  // An image in memory has already been set, and the load is over.
  if (!state->finished && loadState(*view) == state) state->operation = std::move(operation);
}

void cancelCurrentImageLoad(const UIImageView& view) {
  auto state = loadState(view);
  if (!state || !state->operation) return;
  // Taken out of the state first, so the view no longer counts as loading when the cancel runs.
  auto operation = std::move(state->operation);
  operation->cancel();
}

// The new state has no URL and no operation, so a caller's own request shows neither a URL nor a
// pending load.
uint64_t beginImageRequest(const UIImageView& view) {
  cancelCurrentImageLoad(view);
  auto state = std::make_shared<LoadState>();
  state->id = nextLoadId();
  setAssociatedObject(view, &kLoadStateKey, state);
  return state->id;
}

bool isLatestImageRequest(const UIImageView& view, uint64_t token) {
  auto state = loadState(view);
  return state && state->id == token;
}

std::shared_ptr<NSURL> imageURL(const UIImageView& view) {
  auto state = loadState(view);
  return state ? state->url : nullptr;
}

bool isImageLoadPending(const UIImageView& view) {
  auto state = loadState(view);
  return state && state->operation != nullptr;
}

void setImageTransition(const UIImageView& view, std::optional<ImageTransition> transition) {
  if (transition) {
    setAssociatedObject(view, &kTransitionKey, *transition);
  } else {
    setAssociatedObject(view, &kTransitionKey, nullptr);
  }
}

std::optional<ImageTransition> imageTransition(const UIImageView& view) {
  return getAssociatedObject(view, &kTransitionKey).get<ImageTransition>();
}

}  // namespace platform
