/*
 * Keeps one screen state and answers the empty-state machinery from it. A show operation stores
 * the state and what goes with it, then asks for a reload; the answers below switch on that state
 * to give texts, images or a whole custom view. Taps come back through the two emptySetDidTap
 * methods, or through blocks set on the custom views, and end in the did... hooks. Data must
 * therefore be stored before the reload. The login button maker is looked up through the screens
 * around this one when none was set here.
 */
#include "ui/screens/QKBaseLoadingViewController.h"

#include <algorithm>
#include <limits>
#include <numbers>

#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UIWindow.h"

using platform::UIViewController;

namespace {

// The login button maker of the loading screen a controller shows: the
// screen's own, or that of the top screen of the container it is.
std::shared_ptr<QKBaseLoadingViewController::LoginButtonMaker> makerShownBy(
    const std::shared_ptr<UIViewController>& controller) {
  // A loading screen is asked first and its answer is final; containers are opened by recursion,
  // so tabs holding a navigation stack lead to that stack's top screen. A null controller fails
  // all three casts and gives nullptr.
  if (auto screen = std::dynamic_pointer_cast<QKBaseLoadingViewController>(controller))
    return screen->loginButtonMaker();
  if (auto navigation = std::dynamic_pointer_cast<platform::UINavigationController>(controller))
    return makerShownBy(navigation->topViewController());
  if (auto tabs = std::dynamic_pointer_cast<platform::UITabBarController>(controller))
    return makerShownBy(tabs->selectedViewController());
  return nullptr;
}

// A block given to a notice: the screen, held weakly, hears the tap.
template <class F>
std::function<void()> onLoadingScreen(const std::shared_ptr<QKBaseLoadingViewController>& screen,
                                      F f) {
  // The block ends up in a view this screen shows, so a strong pointer here could keep the screen
  // alive through its own overlay. A tap after the screen is gone does nothing, and lock() holds
  // the screen while f runs.
  std::weak_ptr<QKBaseLoadingViewController> weak = screen;
  return [weak, f] {
    if (auto s = weak.lock()) f(*s);
  };
}

}  // namespace

void QKBaseLoadingViewController::setStateAndReload(int64_t state) {
  // The state goes in first because the reload's answers read it. There is no check for an
  // unchanged state: showing the same one again reloads the overlay, which lets new data for that
  // state appear.
  state_ = state;
  qk_reloadEmptySet(*this);
}

void QKBaseLoadingViewController::showEmptyViewCanReload(bool canReload) {
  setStateAndReload(canReload ? kEmptyCanReload : kEmpty);
}
void QKBaseLoadingViewController::showLoadingView() {
  setStateAndReload(kLoading);
}
void QKBaseLoadingViewController::hideEmptyView() {
  // kNone is the one declared state for which isEmptyForEmptySet answers false, so this reload
  // takes the overlay away.
  setStateAndReload(kNone);
}
void QKBaseLoadingViewController::showNoNetworkView() {
  setStateAndReload(kNoNetwork);
}
void QKBaseLoadingViewController::showGuestView() {
  setStateAndReload(kGuest);
}
void QKBaseLoadingViewController::showInvalidSessionView() {
  setStateAndReload(kInvalidSession);
}
void QKBaseLoadingViewController::showPreviewLoadingView() {
  setStateAndReload(kPreviewLoading);
}
void QKBaseLoadingViewController::showPreviewLoadingViewWithProgress(double progress) {
  // Repeated calls move the progress of one kept view, which customViewForEmptySet hands out again
  // on each reload. The progress is set before the reload, so the view already carries it when it
  // is shown.
  state_ = kPreviewProgress;
  previewProgressView()->setProgress(progress, true);
  qk_reloadEmptySet(*this);
}
void QKBaseLoadingViewController::showPreviewFailedView() {
  // Forgets the reason of an earlier failure; without this, a plain failure after one with a
  // reason would show the old reason again.
  previewFailureReason_.reset();
  setStateAndReload(kPreviewFailed);
}
void QKBaseLoadingViewController::showPreviewFailedView(const std::string& reason) {
  previewFailureReason_ = reason;
  setStateAndReload(kPreviewFailed);
}
void QKBaseLoadingViewController::showPreviewNotSupportView() {
  setStateAndReload(kPreviewNotSupport);
}
void QKBaseLoadingViewController::showOnlineEditFailedView(
    const std::optional<std::string>& message) {
  state_ = kOnlineEditFailed;
  // Overwritten even by nullopt, so a message from an earlier failure can't linger.
  // customViewForEmptySet reads it during the reload.
  onlineEditingErrorMessage_ = message;
  qk_reloadEmptySet(*this);
}

std::shared_ptr<QKBaseLoadingViewController::LoginButtonMaker>
QKBaseLoadingViewController::loginButtonMaker() const {
  // A maker set on this screen wins over whatever the surroundings offer.
  if (loginButtonMaker_) return loginButtonMaker_;
  // Screens opened from another one are mostly made by it, not by the
  // container: they take the maker of the screen they were placed from.
  // Each step goes down a stack, up to a parent or back to a presenter, so
  // the search ends.
  const UIViewController* placed = this;
  while (auto parent = placed->parentViewController()) {
    if (auto navigation = std::dynamic_pointer_cast<platform::UINavigationController>(parent)) {
      const auto& stack = navigation->viewControllers();
      auto at = std::find_if(stack.begin(), stack.end(),
                             [placed](const auto& entry) { return entry.get() == placed; });
      // Walks down from this entry, stepping before reading, so the screen itself is skipped. In a
      // stack of A, B and this one, where B is not a loading screen, A is asked. The nearest
      // loading screen's answer is returned even when it is null, after that screen has searched
      // its own surroundings.
      while (at != stack.begin()) {
        if (auto below = std::dynamic_pointer_cast<QKBaseLoadingViewController>(*--at))
          return below->loginButtonMaker();
      }
    } else if (auto holder = std::dynamic_pointer_cast<QKBaseLoadingViewController>(parent)) {
      return holder->loginButtonMaker();
    }
    // Nothing at this level, so the container becomes the one to place. For a plain tab controller
    // inside a navigation stack, the next turn looks for the tabs in that stack and searches the
    // entries under them.
    placed = parent.get();
  }
  // Reached once the top of the parent chain gave no loading screen; the presenter may be a
  // container, hence the descent through makerShownBy.
  if (auto presenter = presentingViewController()) return makerShownBy(presenter);
  return nullptr;
}

const std::shared_ptr<QKLoadingPreviewView>& QKBaseLoadingViewController::previewLoadinView() {
  // Held apart from the progress view, so switching between the two preview states doesn't rebuild
  // either or lose the progress shown.
  if (!previewLoadinView_) previewLoadinView_ = std::make_shared<QKLoadingPreviewView>(0);
  return previewLoadinView_;
}

const std::shared_ptr<QKLoadingPreviewView>& QKBaseLoadingViewController::previewProgressView() {
  if (!previewProgressView_) previewProgressView_ = std::make_shared<QKLoadingPreviewView>(1);
  return previewProgressView_;
}

void QKBaseLoadingViewController::loadView() {
  QKBaseBackViewController::loadView();
  auto self = sharedAs<QKBaseLoadingViewController>();
  // The same object takes both roles: it supplies what the overlay shows and hears its taps.
  // Registering shows nothing by itself; the overlay waits for a reload.
  qk_setEmptySetDataSource(*this, self);
  qk_setEmptySetDelegate(*this, self);
}

QKBaseLoadingViewController::Text QKBaseLoadingViewController::styledText(const std::string& key) {
  return platform::NSAttributedString::make(
      QKUnity::getLocalizedString(key),
      platform::NSAttributes::text(platform::UIFont::systemFontOfSize(13),
                                   platform::UIColor::colorWithWhite(2.0 / 3)));
}

std::shared_ptr<platform::UIImage> QKBaseLoadingViewController::imageWhenLoading() {
  return platform::UIImage::imageNamed("qk_common_loading");
}
std::shared_ptr<platform::UIImage> QKBaseLoadingViewController::imageWhenNoData() {
  return platform::UIImage::imageNamed("qk_placeholder_empty_file_list");
}
std::shared_ptr<platform::UIImage> QKBaseLoadingViewController::imageWhenNoNetwork() {
  return platform::UIImage::imageNamed("qk_placeholder_no_network");
}
QKBaseLoadingViewController::Text QKBaseLoadingViewController::buttonTitleWhenLoading() {
  // The loading text is the title of the overlay's button, not of its title label;
  // emptySetDidTapButton ignores taps on it in this state.
  return styledText("Loading...");
}
QKBaseLoadingViewController::Text QKBaseLoadingViewController::buttonTitleWhenNoDataCanRelaod() {
  return styledText("Reload");
}
QKBaseLoadingViewController::Text QKBaseLoadingViewController::buttonTitleWhenNoNetwork() {
  return styledText(
      "The current network environment is not available, check the network connection!");
}
std::shared_ptr<platform::UIImage> QKBaseLoadingViewController::imageWhenProgressing() {
  return platform::UIImage::imageNamed("other_80");
}
QKBaseLoadingViewController::Text QKBaseLoadingViewController::contentTitleWhenProgressing() {
  return styledText("Loading...");
}
QKBaseLoadingViewController::Text QKBaseLoadingViewController::buttonTitleWhenProgressing() {
  return styledText("Cancel");
}

// Empty-state answers --------------------------------------------------------

std::shared_ptr<platform::UIView> QKBaseLoadingViewController::attechedContainerViewForEmptySet(
    UIViewController&) {
  return attechedContainerView();
}

std::optional<bool> QKBaseLoadingViewController::isEmptyForEmptySet(UIViewController&) {
  // True for 0 to 11 except 3. The starting state is kEmpty, so a reload before any show operation
  // would already count as empty. A state added after kOnlineEditFailed needs the upper bound
  // moved, or its overlay never appears.
  return state_ >= kEmpty && state_ <= kOnlineEditFailed && state_ != kNone;
}

QKBaseLoadingViewController::Text QKBaseLoadingViewController::titleForEmptySet(UIViewController&) {
  // Just the four states built from the overlay's own elements have texts here. The guest,
  // session, preview and edit states take the default, since customViewForEmptySet supplies their
  // content.
  switch (state_) {
    case kEmpty:
      return contentTitleWhenNoData();
    case kEmptyCanReload:
      return contentTitleWhenNoDataCanRelaod();
    case kLoading:
      return contentTitleWhenLoding();
    case kNoNetwork:
      return contentTitleWhenNoNetwork();
    default:
      return nullptr;
  }
}

std::shared_ptr<platform::UIFont> QKBaseLoadingViewController::titleLabelFontForEmptySet(
    UIViewController&) {
  return platform::UIFont::systemFontOfSize(16);
}

std::optional<platform::UIColor> QKBaseLoadingViewController::titleLabelTextColorForEmptySet(
    UIViewController&) {
  return qk_colorWithRGB(0x282E3D);
}

QKBaseLoadingViewController::Text QKBaseLoadingViewController::descriptionForEmptySet(
    UIViewController&) {
  // Follows the same split as titleForEmptySet; a new state without a custom view needs a case in
  // both, and in the image and button answers.
  switch (state_) {
    case kEmpty:
      return contentSubTitleWhenNoData();
    case kEmptyCanReload:
      return contentSubTitleWhenNoDataCanRelaod();
    case kLoading:
      return contentSubTitleWhenLoding();
    case kNoNetwork:
      return contentSubTitleWhenNoNetwork();
    default:
      return nullptr;
  }
}

std::shared_ptr<platform::UIFont> QKBaseLoadingViewController::descriptionLabelFontForEmptySet(
    UIViewController&) {
  return platform::UIFont::systemFontOfSize(16);
}

std::optional<platform::UIColor> QKBaseLoadingViewController::descriptionLabelTextColorForEmptySet(
    UIViewController&) {
  return qk_colorWithRGB(0x929CA9);
}

std::shared_ptr<platform::UIImage> QKBaseLoadingViewController::imageForEmptySet(
    UIViewController&) {
  switch (state_) {
    // Both empty states share one image; by default they differ in the button, which kEmpty lacks
    // because buttonTitleWhenNoData gives null.
    case kEmpty:
    case kEmptyCanReload:
      return imageWhenNoData();
    case kLoading:
      return imageWhenLoading();
    case kNoNetwork:
      return imageWhenNoNetwork();
    default:
      return nullptr;
  }
}

std::optional<long> QKBaseLoadingViewController::numberOfLinesForButtonTitleLabel(
    UIViewController&) {
  return numberOfLinesFotButtonTitle();
}

std::shared_ptr<platform::CABasicAnimation> QKBaseLoadingViewController::imageAnimationForEmptySet(
    UIViewController&) {
  // One full turn a second. Being cumulative, each repeat starts from the angle the last one ended
  // at: after 1.25 seconds the value is 2.5 pi, not half pi. The largest float as repeat count
  // makes it run on without a practical end.
  auto spin = platform::CABasicAnimation::animationWithKeyPath(kLoadingAnimationKeyPath);
  spin->setToValue(static_cast<float>(2 * std::numbers::pi));
  spin->setDuration(1.0);
  spin->setCumulative(true);
  spin->setRepeatCount(std::numeric_limits<float>::max());
  return spin;
}

QKBaseLoadingViewController::Text QKBaseLoadingViewController::buttonTitleForEmptySet(
    UIViewController&,
    platform::UIControlState) {
  // The control state is ignored, so the title is the same for a normal and a pressed button.
  switch (state_) {
    case kEmpty:
      return buttonTitleWhenNoData();
    case kEmptyCanReload:
      return buttonTitleWhenNoDataCanRelaod();
    case kLoading:
      return buttonTitleWhenLoading();
    case kNoNetwork:
      return buttonTitleWhenNoNetwork();
    default:
      return nullptr;
  }
}

std::optional<platform::UIColor> QKBaseLoadingViewController::backgroundColorForEmptySet(
    UIViewController&) {
  // Calls the hook of the same name without arguments; subclasses override that one to change the
  // colour.
  return backgroundColorForEmptySet();
}

std::shared_ptr<platform::UIView> QKBaseLoadingViewController::customViewForEmptySet(
    UIViewController&) {
  auto self = sharedAs<QKBaseLoadingViewController>();
  // Apart from the two kept preview views, a custom view is built anew on each call, so it picks
  // up the present maker, reason, hooks and message. Anything a caller changed on an earlier one
  // is lost.
  switch (state_) {
    case kGuest: {
      // The maker is passed as a raw pointer; the shared pointer returned here lives to the end of
      // this statement, which covers the view's constructor.
      auto view = std::make_shared<_QKGuestLoginView>(loginButtonMaker().get());
      view->setLoginButtonTapedBlock(onLoadingScreen(self, [](auto& s) { s.didReLogin(); }));
      return view;
    }
    case kInvalidSession: {
      auto view = std::make_shared<_QKInvalidSessionView>(loginButtonMaker().get());
      view->setLoginButtonTapedBlock(onLoadingScreen(self, [](auto& s) { s.didReLogin(); }));
      return view;
    }
    case kPreviewLoading:
      return previewLoadinView();
    case kPreviewProgress:
      return previewProgressView();
    case kPreviewFailed: {
      // Without a reason the view is made by its default constructor and keeps its usual advice.
      auto view = previewFailureReason_ ? std::make_shared<QKLoadingPreviewErrorView>(*previewFailureReason_)
                                        : std::make_shared<QKLoadingPreviewErrorView>();
      view->setReloadButtonTapedBlock(onLoadingScreen(self, [](auto& s) { s.didPreviewReload(); }));
      return view;
    }
    case kPreviewNotSupport: {
      auto view = std::make_shared<_QKPreviewNotSupportView>();
      // Image, tip and titles come from hooks that answer null or nullopt by default, so a
      // subclass showing this state overrides those it needs.
      view->fileIconImageView()->setImage(imageWhenPreviewNotSupport());
      view->setTipString(notSupportTipString());
      view->setOpenButtonTitle(normalTitleWhenNotSupportOpenButton());
      view->setOpenButtonHighlightTitle(highlightTitleWhenNotSupportOpenButton());
      view->setOpenButtonTapedBlock(
          onLoadingScreen(self, [](auto& s) { s.didOtherAppOpenButtonTaped(); }));
      return view;
    }
    case kOnlineEditFailed: {
      auto view = std::make_shared<QKLoadingOnlineEditErrorView>();
      view->setErrorMessage(onlineEditingErrorMessage_);
      return view;
    }
    // Null here means no custom view: the overlay is put together from the title, description,
    // image and button answers.
    default:
      return nullptr;
  }
}

std::optional<platform::CGFloat> QKBaseLoadingViewController::verticalOffsetForEmptySet(
    UIViewController&) {
  return static_cast<double>(verticalOffset());
}

std::optional<platform::UIEdgeInsets> QKBaseLoadingViewController::contentInsetsForEmptySet(
    UIViewController&) {
  return emptySetContentInsets();
}

std::optional<bool> QKBaseLoadingViewController::emptySetShouldAllowTouch(UIViewController&) {
  return contentViewCanTouch();
}

std::optional<bool> QKBaseLoadingViewController::emptySetShouldAnimateImageView(UIViewController&) {
  // The spin is offered for any state, but this answer limits it to the loading image; the other
  // images stay still.
  return state_ == kLoading;
}

void QKBaseLoadingViewController::emptySetDidTapView(UIViewController&, platform::UIView&) {
  // Editing ends before the hook runs, whichever of the two it is. Without a network the whole
  // content area works as a retry, like the button; in the other states the tap goes to
  // didContentViewTouched.
  if (contentViewTouchToCloseKeyboard()) endEditingOnKeyWindow();
  if (state_ == kNoNetwork) {
    didReloadData();
  } else {
    didContentViewTouched();
  }
}

void QKBaseLoadingViewController::emptySetDidTapButton(UIViewController&, platform::UIButton&) {
  // Keeps a tap on the "Loading..." text from starting a second load. Buttons inside the custom
  // views don't come this way; they call the blocks set in customViewForEmptySet.
  if (state_ != kLoading) didReloadData();
}
