/*
 * Shows a screen that opens a document chooser when it first appears and passes the picked files
 * to its delegate. The chooser is the installed one, or the headless one when none is installed.
 * Its result returns through a completion that holds the screen weakly and ends in chosen(). Two
 * flags guard that path: one is true while a chooser is open, the other stays true once a choice
 * has ended, so a screen asks only once.
 */
#include "platform/ui/UIDocumentBrowserViewController.h"

#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Check.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationItem.h"

namespace platform {

QK_CLASS(UIDocumentBrowserViewController, UIViewController);

namespace {

std::shared_ptr<UIDocumentChooser>& installedChooser() {
  static std::shared_ptr<UIDocumentChooser> chooser;
  return chooser;
}

}  // namespace

UIDocumentChooser& UIDocumentChooser::current() {
  checkMainThread("UIDocumentChooser");
  // Checked on each call, so installing or removing a chooser takes effect at the next use.
  if (auto& installed = installedChooser()) return *installed;
  return UIHeadlessDocumentChooser::shared();
}

void UIDocumentChooser::install(std::shared_ptr<UIDocumentChooser> chooser) {
  checkMainThread("UIDocumentChooser");
  installedChooser() = std::move(chooser);
}

UIHeadlessDocumentChooser& UIHeadlessDocumentChooser::shared() {
  static auto* chooser = new UIHeadlessDocumentChooser;  // used until exit
  return *chooser;
}

void UIHeadlessDocumentChooser::choose(const Request& request, Completion completion) {
  // One chooser at a time, as on a desktop: a second request closes the first.
  if (open_) (void)answer({});
  // Stored only after the earlier request is answered, because answer() clears both members.
  open_ = request;
  completion_ = std::move(completion);
}

void UIHeadlessDocumentChooser::cancel() {
  (void)answer({});
}

// Clears the request and takes the completion out before queueing it, so a completion that opens a
// new chooser finds this one closed. A second answer finds nothing open and returns false.
bool UIHeadlessDocumentChooser::answer(std::vector<std::string> paths) {
  if (!open_) return false;
  open_.reset();
  auto completion = std::exchange(completion_, nullptr);
  // The lambda is mutable so that the paths can be moved on to the completion.
  MainQueue::shared().async([completion = std::move(completion), paths = std::move(paths)]() mutable {
    if (completion) completion(std::move(paths));
  });
  return true;
}

UIDocumentBrowserViewController::UIDocumentBrowserViewController()
    : bar_(std::make_shared<UINavigationBar>()), barItem_(std::make_shared<UINavigationItem>()) {}

UIDocumentBrowserViewController::~UIDocumentBrowserViewController() = default;

const std::vector<std::shared_ptr<UIBarButtonItem>>&
UIDocumentBrowserViewController::additionalTrailingNavigationBarButtonItems() const {
  return barItem_->rightBarButtonItems();
}

void UIDocumentBrowserViewController::setAdditionalTrailingNavigationBarButtonItems(
    std::vector<std::shared_ptr<UIBarButtonItem>> items) {
  barItem_->setRightBarButtonItems(std::move(items));
  // The bar has to lay out again to show the item's new buttons.
  bar_->setNeedsLayout();
}

void UIDocumentBrowserViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  view()->setBackgroundColor(UIColor::whiteColor());
  bar_->pushNavigationItem(barItem_, false);
  view()->addSubview(bar_);
}

void UIDocumentBrowserViewController::viewDidLayoutSubviews() {
  UIViewController::viewDidLayoutSubviews();
  // The bar reads the screen's title.
  if (barItem_->title() != title()) barItem_->setTitle(title());
  const CGFloat top = view()->safeAreaInsets().top;
  bar_->setFrame({0, top, view()->bounds().width(), UINavigationBar::kHeight});
}

void UIDocumentBrowserViewController::viewDidAppear(bool animated) {
  UIViewController::viewDidAppear(animated);
  // A screen can appear again, for example after another one covered it; that must not open a
  // second chooser.
  if (choosing_ || chosenOnce_) return;
  // Set before the request, because chosen() drops a result that arrives while this is false.
  choosing_ = true;
  // A chooser left open must not keep the screen alive; a result for a screen that is gone is
  // dropped.
  std::weak_ptr<UIDocumentBrowserViewController> weak = sharedAs<UIDocumentBrowserViewController>();
  UIDocumentChooser::current().choose(
      {.title = title(), .allowsMultiple = allowsPickingMultipleItems_},
      [weak](std::vector<std::string> paths) {
        if (auto self = weak.lock()) self->chosen(std::move(paths));
      });
}

void UIDocumentBrowserViewController::viewWillDisappear(bool animated) {
  UIViewController::viewWillDisappear(animated);
  // The screen went another way (its Cancel, Escape): the chooser goes too.
  if (choosing_) {
    // Cleared before cancel(), so the empty result it brings is ignored in chosen() and does not
    // dismiss the screen a second time.
    choosing_ = false;
    chosenOnce_ = true;
    UIDocumentChooser::current().cancel();
  }
}

void UIDocumentBrowserViewController::chosen(std::vector<std::string> paths) {
  if (!choosing_) return;
  // Also cleared before the dismissal below, so viewWillDisappear() does not cancel a chooser that
  // has already finished.
  choosing_ = false;
  chosenOnce_ = true;
  // No paths means a cancel: the delegate hears nothing, and the screen is dismissed only if it
  // was presented.
  if (paths.empty()) {
    if (presentingViewController()) dismissViewControllerAnimated(true);
    return;
  }
  std::vector<std::shared_ptr<NSURL>> urls;
  for (const auto& path : paths) urls.push_back(NSURL::fileURLWithPath(path));
  // The delegate is held weakly; if it is gone, the picked files go nowhere. The screen stays up
  // after a pick, so closing it is left to others.
  if (auto delegate = delegate_.lock()) delegate->documentBrowserDidPickDocumentURLs(*this, urls);
}

}  // namespace platform
