/*
 * Runs the screens that set, check and change the gesture pattern, each as a row of full-size
 * pages in a collection view that only code can scroll. The base class shows and closes the
 * controller, saves a new pattern and reports the outcome to a delegate and to blocks. Each
 * subclass picks its pages in allGesturePages() and answers their passed, failed and cancelled
 * calls by stepping on, saving or closing. Inputs such as the old pattern must be set before the
 * view loads, because the pages are built once at that point.
 */
#include "account/gesture/QKGestureSettingViewController.h"

#include "account/gesture/QKGesturePasswordStore.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIWindow.h"
#include "ui/screens/QKHUDHelper.h"

QK_PROTOCOL(QKGestureSettingViewControllerProtocol, QKMServiceProtocol);
QK_PROTOCOL(QKInitializeGesturePasswordViewControllerProtocol, QKGestureSettingViewControllerProtocol);
QK_PROTOCOL(QKSetupGesturePasswordViewControllerProtocol, QKGestureSettingViewControllerProtocol);
QK_PROTOCOL(QKModifyGesturePasswordViewControllerProtocol, QKGestureSettingViewControllerProtocol);
QK_PROTOCOL(QKValidateGesturePasswordViewControllerProtocol, QKGestureSettingViewControllerProtocol);

QK_CLASS(QKGestureSettingViewController, QKLoginBaseViewController,
         QKGestureSettingViewControllerProtocol)
    .method("initWithParams:", &QKGestureSettingViewController::initWithParams);
QK_CLASS(QKInitializeGesturePasswordViewController, QKGestureSettingViewController,
         QKInitializeGesturePasswordViewControllerProtocol)
    .method("initWithParams:", &QKInitializeGesturePasswordViewController::initWithParams);
QK_CLASS(QKSetupGesturePasswordViewController, QKGestureSettingViewController,
         QKSetupGesturePasswordViewControllerProtocol)
    .method("initWithParams:", &QKSetupGesturePasswordViewController::initWithParams);
QK_CLASS(QKValidateGesturePasswordViewController, QKGestureSettingViewController,
         QKValidateGesturePasswordViewControllerProtocol)
    .method("initWithParams:", &QKValidateGesturePasswordViewController::initWithParams);
QK_CLASS(QKModifyGesturePasswordViewController, QKGestureSettingViewController,
         QKModifyGesturePasswordViewControllerProtocol)
    .method("initWithParams:", &QKModifyGesturePasswordViewController::initWithParams);

using platform::CGRect;
using Page = QKGesturePasswordPageViewController;

// A missing key, or a value that is not a string, leaves originPassword_ as it was.
void QKGestureSettingViewController::initWithParams(const platform::Dictionary& params) {
  auto found = params.find(kOriginPasswordKey);
  if (found != params.end()) {
    if (auto text = found->second.get<std::string>()) originPassword_ = *text;
  }
}

const std::shared_ptr<platform::UICollectionView>& QKGestureSettingViewController::collectionView() {
  if (!collectionView_) {
    auto layout = std::make_shared<platform::UICollectionViewFlowLayout>();
    layout->scrollDirection = platform::UICollectionViewScrollDirection::Horizontal;
    // With no spacing and items as large as the view, page n starts at n times the width: in a
    // view 375 wide, page 1 starts at 375. Any spacing would leave the later page off its place.
    layout->minimumLineSpacing = 0;
    layout->minimumInteritemSpacing = 0;
    collectionView_ = std::make_shared<platform::UICollectionView>(CGRect(), layout);
    collectionView_->setBackgroundColor(platform::UIColor::whiteColor());
    // A drag on the page belongs to the pattern being drawn. Scrolling by hand would also let the
    // user slide past the check of the old pattern; pages move through stepToPageAtIndex()
    // instead.
    collectionView_->setScrollEnabled(false);
    collectionView_->setPagingEnabled(true);
    collectionView_->setShowsHorizontalScrollIndicator(false);
    collectionView_->setShowsVerticalScrollIndicator(false);
    collectionView_->registerClass([] { return std::make_shared<platform::UICollectionViewCell>(); },
                                   kCellIdentifier);
    auto self = sharedAs<QKGestureSettingViewController>();
    collectionView_->setDataSource(std::static_pointer_cast<platform::UICollectionViewDataSource>(self));
    collectionView_->setDelegate(std::static_pointer_cast<platform::UICollectionViewDelegate>(self));
  }
  return collectionView_;
}

const std::shared_ptr<platform::UIBarButtonItem>& QKGestureSettingViewController::dismissSelfButton() {
  if (!dismissSelfButton_) {
    // The controller owns the button and the button owns its block, so a strong capture would make
    // a cycle that keeps both alive.
    std::weak_ptr<QKGestureSettingViewController> weak = sharedAs<QKGestureSettingViewController>();
    dismissSelfButton_ = std::make_shared<platform::UIBarButtonItem>(
        QKUnity::getLocalizedString("cancel"), platform::UIBarButtonItemStyle::Plain,
        [weak](const std::shared_ptr<platform::UIBarButtonItem>&) {
          if (auto self = weak.lock()) self->cancel();
        });
  }
  return dismissSelfButton_;
}

void QKGestureSettingViewController::viewDidLoad() {
  QKLoginBaseViewController::viewDidLoad();
  prepare();
  // Called by hand so that the collection view has a frame before the first layout pass. It must
  // follow prepare(), which in the validate flow adds the button this layout places.
  viewDidLayoutSubviews();
}

// The pages are built before the collection view joins the view, since the data source takes its
// count and its content from gesturePages_. Setting the delegate here routes every page's calls to
// the controller, whichever pages the subclass chose. Overrides call this first and then add their
// own views on top.
void QKGestureSettingViewController::prepare() {
  view()->setBackgroundColor(platform::UIColor::whiteColor());
  gesturePages_ = allGesturePages();
  for (const auto& page : gesturePages_) {
    page->setDelegate(std::dynamic_pointer_cast<QKGesturePasswordPageViewDelegate>(shared_from_this()));
  }
  view()->addSubview(collectionView());
}

void QKGestureSettingViewController::viewDidLayoutSubviews() {
  collectionView()->setFrame(view()->bounds());
}

long QKGestureSettingViewController::collectionViewNumberOfItemsInSection(platform::UICollectionView&,
                                                                          long) {
  return static_cast<long>(gesturePages_.size());
}

// Sized from the collection view itself, so one page fills the visible area.
std::optional<platform::CGSize> QKGestureSettingViewController::collectionViewLayoutSizeForItemAtIndexPath(
    platform::UICollectionView& view, const platform::NSIndexPath&) {
  return view.bounds().size;
}

// Puts the view of one page into a cell. The cell is reused, so what it held before is taken out
// first. The pages are owned by gesturePages_ and not by the cells, so a page keeps its state when
// its view moves. A row outside the pages leaves the cell empty.
void QKGestureSettingViewController::placePage(platform::UICollectionViewCell& cell, long row) {
  // The loop walks a copy, because removeFromSuperview() changes the list it would otherwise be
  // walking.
  for (const auto& subview : std::vector(cell.contentView()->subviews())) subview->removeFromSuperview();
  if (row < 0 || row >= static_cast<long>(gesturePages_.size())) return;
  const auto& page = gesturePages_[static_cast<size_t>(row)];
  page->view()->setFrame(cell.bounds());
  cell.contentView()->addSubview(page->view());
}

std::shared_ptr<platform::UICollectionViewCell>
QKGestureSettingViewController::collectionViewCellForItemAtIndexPath(platform::UICollectionView& view,
                                                                     const platform::NSIndexPath& path) {
  auto cell = view.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, path);
  if (cell) placePage(*cell, path.row);
  return cell;
}

void QKGestureSettingViewController::collectionViewWillDisplayCell(
    platform::UICollectionView&, platform::UICollectionViewCell& cell, const platform::NSIndexPath& path) {
  // Repeats the placement just before the cell shows. A view has a single parent, so the page may
  // have moved to another cell since this one was dequeued; placing it again brings it back.
  placePage(cell, path.row);
}

// ---- showing and closing

void QKGestureSettingViewController::presentFromViewController(const Presenter& from) {
  presentFromViewController(from, true, true, nullptr);
}

// The single flag is canClose here, not animated as in pushFromViewController(), and this form
// presents without animation. Passing false therefore leaves out the cancel button.
void QKGestureSettingViewController::presentFromViewController(const Presenter& from, bool canClose) {
  presentFromViewController(from, false, canClose, nullptr);
}

void QKGestureSettingViewController::presentFromViewController(const Presenter& from, bool animated,
                                                               Completion completion) {
  presentFromViewController(from, animated, true, std::move(completion));
}

// The other present forms end here. The controller gets a navigation controller of its own, which
// gives the cancel button a bar to sit in. With no presenter nothing is shown and the completion
// does not run.
void QKGestureSettingViewController::presentFromViewController(const Presenter& from, bool animated,
                                                               bool canClose, Completion completion) {
  if (!from) return;
  setModalPresentationStyle(platform::UIModalPresentationStyle::FullScreen);
  auto navigation = std::make_shared<platform::UINavigationController>(sharedAs<UIViewController>());
  navigation->setModalPresentationStyle(platform::UIModalPresentationStyle::FullScreen);
  if (canClose) navigationItem()->setLeftBarButtonItem(dismissSelfButton());
  // Remembered for closeWithAnimated(): the wrapper's stack holds just this controller, so its
  // depth alone would not show that there is something to dismiss.
  presented_ = true;
  from->presentViewController(navigation, animated, std::move(completion));
}

void QKGestureSettingViewController::pushFromViewController(const Presenter& from) {
  pushFromViewController(from, true);
}

// Needs a presenter that already sits in a navigation controller; without one the call does
// nothing. presented_ is left alone, since the depth of the stack is what later marks a pushed
// controller.
void QKGestureSettingViewController::pushFromViewController(const Presenter& from, bool animated) {
  if (!from) return;
  auto navigation = from->navigationController();
  if (!navigation) return;
  navigation->pushViewController(sharedAs<UIViewController>(), animated);
}

void QKGestureSettingViewController::close() { closeWithAnimated(true, nullptr); }

// Leaves the way the controller came in. On a stack of two or more it pops, and when it was
// presented it dismisses. When neither holds, as for a flow set as the window's root, there is
// nothing to close and the completion runs at once, so whoever receives the report changes the
// screen.
void QKGestureSettingViewController::closeWithAnimated(bool animated, Completion completion) {
  auto navigation = navigationController();
  if (navigation && navigation->viewControllers().size() > 1) {
    navigation->popViewControllerAnimated(animated);
    // The pop takes no completion, so the block runs right after it, possibly while the animation
    // is still going.
    if (completion) completion();
  } else if (presented_) {
    // The wrapper is what was presented, so the dismissal is asked of it. The controller itself
    // stands in if it has no navigation controller.
    auto presenter = navigation ? std::static_pointer_cast<UIViewController>(navigation)
                                : sharedAs<UIViewController>();
    presenter->dismissViewControllerAnimated(animated, std::move(completion));
  } else if (completion) {
    completion();
  }
}

// Closes first and reports afterwards. A non-empty password goes out as newly set; nullopt or an
// empty text goes out as a validation that failed, which is how the set-up and modify flows tell
// of a failure. The delegate hears it before the block, and both are called when both are set.
void QKGestureSettingViewController::closeWithNewPassword(const std::optional<std::string>& password) {
  // The completion holds the controller weakly, so it reports nothing once the controller is gone.
  // A caller that needs the report has to keep the controller alive until then, as saveAndClose()
  // does during its own call.
  std::weak_ptr<QKGestureSettingViewController> weak = sharedAs<QKGestureSettingViewController>();
  closeWithAnimated(true, [weak, password] {
    auto self = weak.lock();
    if (!self) return;
    if (qk_isEmptyWithString(password)) {
      if (auto* d = self->delegate()) d->gestureSettingViewControllerDidValigated(*self, false);
      if (self->didValigatedBlock_) self->didValigatedBlock_(false);
    } else {
      if (auto* d = self->delegate()) d->gestureSettingViewControllerDidSetNewPassword(*self, *password);
      if (self->didSetNewPasswordBlock_) self->didSetNewPasswordBlock_(*password);
    }
  });
}

// Closes and then reports the result, to the delegate first and then to the block. When the flow
// is the window's root the completion runs inside this call, so the block may already have
// replaced the root screen by the time it returns.
void QKGestureSettingViewController::validateWithSuccess(bool success) {
  std::weak_ptr<QKGestureSettingViewController> weak = sharedAs<QKGestureSettingViewController>();
  closeWithAnimated(true, [weak, success] {
    auto self = weak.lock();
    if (!self) return;
    if (auto* d = self->delegate()) d->gestureSettingViewControllerDidValigated(*self, success);
    if (self->didValigatedBlock_) self->didValigatedBlock_(success);
  });
}

// Reports the cancel alone: neither a validation result nor a new password goes out, and the
// stored pattern is not touched.
void QKGestureSettingViewController::cancel() {
  std::weak_ptr<QKGestureSettingViewController> weak = sharedAs<QKGestureSettingViewController>();
  closeWithAnimated(true, [weak] {
    auto self = weak.lock();
    if (!self) return;
    if (auto* d = self->delegate()) d->didCanceledAtGestureSettingViewControlle(*self);
    if (self->didCanceledBlock_) self->didCanceledBlock_();
  });
}

// An index outside the pages is ignored. The pages are the items of section 0, so index 1 scrolls
// to the second page and lines up its left edge with the view's.
void QKGestureSettingViewController::stepToPageAtIndex(long index) {
  if (gesturePages_.empty() || index < 0 || index >= static_cast<long>(gesturePages_.size())) return;
  collectionView()->scrollToItemAtIndexPath(platform::NSIndexPath{0, index},
                                            platform::UICollectionViewScrollPosition::Left, true);
}

void QKGestureSettingViewController::saveAndClose(const std::string& password,
                                                  const std::string& toastKey, bool onKeyWindow) {
  // Closing can drop the last outside reference to the controller. This one keeps it alive to the
  // end of the call, so the weak capture in closeWithNewPassword() still finds it when the
  // completion runs during the close.
  auto keep = shared_from_this();
  const std::string toast = QKUnity::getLocalizedString(toastKey);
  if (onKeyWindow) {
    QKHUDHelper::showToastWithMessage(toast);
  } else {
    QKHUDHelper::showToastWithMessage(toast, view());
  }
  // Stored before closing, so whoever hears of the new password already finds it in the store.
  // Storing also starts the attempts again.
  QKGesturePasswordStore::setGesturePassword(userSettings(), password);
  closeWithNewPassword(password);
}

// ---- initialise

void QKInitializeGesturePasswordViewController::initWithParams(const platform::Dictionary& params) {
  QKGestureSettingViewController::initWithParams(params);
  setType(kInitialize);
}

std::vector<std::shared_ptr<Page>> QKInitializeGesturePasswordViewController::allGesturePages() {
  return {Page::gesturePasswordPageWithType(Page::kSetupSkippable, 0)};
}

// The page hands over the accepted pattern, and nothing is stored until this point, so leaving
// earlier keeps the store as it was.
void QKInitializeGesturePasswordViewController::gesturePasswordPageDidPassed(Page&, int64_t,
                                                                            const std::string& password) {
  saveAndClose(password, "Set pattern successfully", false);
}

void QKInitializeGesturePasswordViewController::gesturePasswordPageDidCanceld(Page&, int64_t) { cancel(); }

// Going back counts as a cancel. The false stops the navigation controller's own pop, because
// cancel() already closes the screen; with true, a pushed controller could be popped twice.
std::optional<bool> QKInitializeGesturePasswordViewController::navigationShouldPop() {
  cancel();
  return false;
}

// ---- set up

void QKSetupGesturePasswordViewController::initWithParams(const platform::Dictionary& params) {
  QKGestureSettingViewController::initWithParams(params);
  setType(kSetup);
}

std::vector<std::shared_ptr<Page>> QKSetupGesturePasswordViewController::allGesturePages() {
  return {Page::gesturePasswordPageWithType(Page::kSetup, 0)};
}

void QKSetupGesturePasswordViewController::gesturePasswordPageDidPassed(Page&, int64_t,
                                                                       const std::string& password) {
  // This flow asks for the toast on the key window, so the message does not hang on a view that is
  // about to close.
  saveAndClose(password, "Gesture password set successfully", true);
}

// Nothing is stored on a failure, so an earlier pattern stays. The nullopt makes the close report
// a failed validation.
void QKSetupGesturePasswordViewController::gesturePasswordPageDidFailed(Page&, int64_t,
                                                                       const std::string&) {
  closeWithNewPassword(std::nullopt);
}

void QKSetupGesturePasswordViewController::gesturePasswordPageDidCanceld(Page&, int64_t) { cancel(); }

// ---- validate

void QKValidateGesturePasswordViewController::initWithParams(const platform::Dictionary& params) {
  QKGestureSettingViewController::initWithParams(params);
  setType(kValidate);
}

// Takes the old pattern and the user name as they stand when the view loads; setting them later
// does not reach the page. An empty name leaves the page with its own title.
std::vector<std::shared_ptr<Page>> QKValidateGesturePasswordViewController::allGesturePages() {
  auto page = Page::gesturePasswordPageWithType(Page::kValidate, 0);
  page->setGesturePassword(originPassword());
  if (!qk_isEmptyWithString(currentUserName_)) page->setDisplayTitle(currentUserName_);
  return {page};
}

void QKValidateGesturePasswordViewController::prepare() {
  QKGestureSettingViewController::prepare();
  // Added after the base class has put in the collection view, so the button lies above the pages
  // and receives its taps.
  if (canSwitchAccount_) view()->addSubview(switchAccountButton());
}

const std::shared_ptr<platform::UIButton>& QKValidateGesturePasswordViewController::switchAccountButton() {
  if (!switchAccountButton_) {
    switchAccountButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    switchAccountButton_->setTitle(QKUnity::getLocalizedString("Switch account"),
                                   platform::UIControlStateNormal);
    switchAccountButton_->titleLabel()->setFont(platform::UIFont::systemFontOfSize(16));
    switchAccountButton_->setTitleColor(platform::UIColor::colorWithRed(103 / 255.0, 112 / 255.0, 124 / 255.0),
                                        platform::UIControlStateNormal);
    std::weak_ptr<QKValidateGesturePasswordViewController> weak =
        sharedAs<QKValidateGesturePasswordViewController>();
    // The tap runs the block and no more: the flow does not close and reports no result, so the
    // owner of the block has to change the screen. The weak capture avoids a cycle through the
    // button.
    switchAccountButton_->addTarget(nullptr, [weak](platform::UIControl&, const platform::UIEvent*) {
      auto self = weak.lock();
      if (self && self->didSwitchAccountTapedBlock_) self->didSwitchAccountTapedBlock_();
    }, platform::UIControlEventTouchUpInside);
  }
  return switchAccountButton_;
}

void QKValidateGesturePasswordViewController::viewDidLayoutSubviews() {
  QKGestureSettingViewController::viewDidLayoutSubviews();
  // Tests the member rather than calling switchAccountButton(), which would create the button even
  // in a flow that cannot switch accounts. A button that was made but not added is skipped as
  // well.
  if (!switchAccountButton_ || !switchAccountButton_->superview()) return;
  // The size has to be settled first, as both the centring and the distance from the bottom are
  // worked out from it.
  switchAccountButton_->sizeToFit();
  const auto size = switchAccountButton_->frame().size;
  const auto bounds = view()->bounds();
  const platform::CGFloat gap =
      isFullScreen(platform::UIDevice::currentDevice()) ? kSwitchBottomFullScreen : kSwitchBottom;
  // Centred, with the gap below it. In a view of 375 by 800, a button of 100 by 20 with a gap of
  // 40 would go to x = 137.5 and y = 740.
  switchAccountButton_->setFrame(
      CGRect((bounds.width() - size.width) / 2, bounds.height() - gap - size.height, size.width, size.height));
}

// The pattern that was drawn is the stored one, so there is nothing to save and just the result is
// passed on.
void QKValidateGesturePasswordViewController::gesturePasswordPageDidPassed(Page&, int64_t,
                                                                          const std::string&) {
  validateWithSuccess(true);
}

// One wrong drawing does not lead here: the page counts it, shows how many attempts are left and
// stays up. The failure comes when the attempts have run out.
void QKValidateGesturePasswordViewController::gesturePasswordPageDidFailed(Page&, int64_t,
                                                                          const std::string&) {
  validateWithSuccess(false);
}

void QKValidateGesturePasswordViewController::gesturePasswordPageDidCanceld(Page&, int64_t) { cancel(); }

// ---- modify

void QKModifyGesturePasswordViewController::initWithParams(const platform::Dictionary& params) {
  QKGestureSettingViewController::initWithParams(params);
  setType(kModify);
}

// The order matters: the check of the old pattern is shown first, and
// gesturePasswordPageDidPassed() relies on the set-up page being at index 1.
std::vector<std::shared_ptr<Page>> QKModifyGesturePasswordViewController::allGesturePages() {
  auto check = Page::gesturePasswordPageWithType(Page::kValidate, 0);
  check->setGesturePassword(originPassword());
  return {check, Page::gesturePasswordPageWithType(Page::kSetup, 1)};
}

// Both pages report here and are told apart by their type. Passing the check moves on to the
// set-up page, while passing the set-up page saves its pattern over the old one.
void QKModifyGesturePasswordViewController::gesturePasswordPageDidPassed(Page&, int64_t type,
                                                                        const std::string& password) {
  if (type == Page::kValidate) {
    stepToPageAtIndex(1);
    // Without this return the old pattern would be saved again and the flow would close before a
    // new one was drawn.
    return;
  }
  saveAndClose(password, "Set pattern successfully", false);
}

void QKModifyGesturePasswordViewController::gesturePasswordPageDidFailed(Page&, int64_t type,
                                                                        const std::string&) {
  // Failing the check ends the flow with a failed validation and leaves the old pattern stored. A
  // failure on the set-up page is ignored here, so that page stays up for another try.
  if (type == Page::kValidate) closeWithNewPassword(std::nullopt);
}
