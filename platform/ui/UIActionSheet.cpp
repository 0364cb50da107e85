/*
 * Presents a choice list over a window and passes its life through one process-wide list of
 * visible sheets. The show methods record where the sheet points and meet in `show`, which covers
 * the window, lays the sheet out and enters it in that list; taps and dismissals then go through
 * the list, which is handed the delegate calls to make. Layout and drawing each compute the panel
 * from the same content, bounds and insets, so the button views lie where the buttons are painted.
 */
#include "platform/ui/UIActionSheet.h"

#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UITabBar.h"
#include "platform/ui/UIToolbar.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/VisibleList.h"

namespace platform {

QK_CLASS(UIActionSheet, UIView);

namespace {

// Made on first use and never destroyed, so it stays usable while other statics are torn down at
// exit.
VisibleList<UIActionSheet>& visibleSheets() {
  static auto* sheets = new VisibleList<UIActionSheet>();
  return *sheets;
}

UIActionSheet::SelfDelegateHook& selfDelegateHook() {
  static auto* hook = new UIActionSheet::SelfDelegateHook();
  return *hook;
}

}  // namespace

// The backdrop lets the screen under it show through.
UIActionSheet::UIActionSheet() {
  setOpaque(false);
}

// The order of the adds fixes the indexes: with "Delete", then "Copy" and "Move", then "Cancel",
// they are 0, 1, 2 and 3. A title left out takes no index, and its role's index stays -1.
UIActionSheet::UIActionSheet(std::string title,
                             const std::shared_ptr<UIActionSheetDelegate>& delegate,
                             std::optional<std::string> cancelButtonTitle,
                             std::optional<std::string> destructiveButtonTitle,
                             std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), delegate_(delegate) {
  setOpaque(false);
  if (destructiveButtonTitle) destructiveButtonIndex_ = addButtonWithTitle(*destructiveButtonTitle);
  for (auto& other : otherButtonTitles) addButtonWithTitle(std::move(other));
  if (cancelButtonTitle) setCancelButtonIndex(addButtonWithTitle(*cancelButtonTitle));
}

long UIActionSheet::addButtonWithTitle(std::string title) {
  // The new button gets its view at the next layout.
  setNeedsLayout();
  return buttons_.add(std::move(title));
}

// Cancel is tested first, so an index set as both cancel and destructive looks like a cancel
// button.
AlertButtonLook UIActionSheet::buttonLook(const UIActionSheet& sheet, long index) {
  AlertButtonRole role = AlertButtonRole::Default;
  if (index == sheet.cancelButtonIndex()) {
    role = AlertButtonRole::Cancel;
  } else if (index == sheet.destructiveButtonIndex()) {
    role = AlertButtonRole::Destructive;
  }
  return {sheet.buttonTitleAtIndex(index), role};
}

AlertPanelContent UIActionSheet::panelContent() const {
  AlertPanelContent content{.title = title_, .sheet = true};
  for (long i = 0; i < numberOfButtons(); ++i) content.buttons.push_back(buttonLook(*this, i));
  return content;
}

void UIActionSheet::layoutSubviews() {
  // Views must exist before they are placed. The loop then pairs view i with frame i, which holds
  // because content, too, is built in index order.
  addMissingPanelButtons(*this, buttonViews_, &UIActionSheet::buttonLook, true);
  const AlertPanelLayout layout = layoutAlertPanel(panelContent(), bounds(), safeAreaInsets());
  for (size_t i = 0; i < buttonViews_.size() && i < layout.buttons.size(); ++i) {
    buttonViews_[i]->setFrame(layout.buttons[i]);
  }
}

void UIActionSheet::drawRect(const CGRect&) const {
  auto context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const AlertPanelContent content = panelContent();
  // The whole panel is drawn whatever rectangle was asked for.
  drawAlertPanel(*context, content, layoutAlertPanel(content, bounds(), safeAreaInsets()),
                 bounds());
}

void UIActionSheet::showInView(const std::shared_ptr<UIView>& view) {
  show({SourceKind::View, view, {}, {}}, view);
}

void UIActionSheet::showFromToolbar(const std::shared_ptr<UIToolbar>& toolbar) {
  show({SourceKind::Toolbar, toolbar, {}, {}}, toolbar);
}

void UIActionSheet::showFromTabBar(const std::shared_ptr<UITabBar>& tabBar) {
  show({SourceKind::TabBar, tabBar, {}, {}}, tabBar);
}

void UIActionSheet::showFromRect(const CGRect& rect, const std::shared_ptr<UIView>& view, bool) {
  show({SourceKind::Rect, view, rect, {}}, view);
}

void UIActionSheet::showFromBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item, bool) {
  // The item is kept in its own field and no view is passed on, so the sheet goes over the key
  // window.
  show({SourceKind::BarButtonItem, {}, {}, item}, nullptr);
}

// The source is stored before the "will" call, so the delegate can already read it, while
// `isVisible` still answers false. By the "did" call the sheet is laid out and listed. With
// neither a view's window nor a key window, the sheet is listed and announced but gets no
// superview.
void UIActionSheet::show(Source source, const std::shared_ptr<UIView>& over) {
  if (isVisible()) return;
  auto self = sharedAs<UIActionSheet>();
  source_ = std::move(source);
  if (auto delegate = delegate_.lock()) delegate->willPresentActionSheet(self);
  auto window = over ? over->window() : nullptr;
  if (!window) window = UIApplication::sharedApplication().keyWindow();
  if (window) {
    setFrame(window->bounds());
    window->addSubview(self);
  }
  setNeedsLayout();
  layoutIfNeeded();
  visibleSheets().add(self);
  // Locked afresh, since the first call may have replaced or released the delegate.
  if (auto delegate = delegate_.lock()) delegate->didPresentActionSheet(self);
}

bool UIActionSheet::isVisible() const {
  // Being listed is what counts, not having a superview.
  return visibleSheets().contains(*this);
}

void UIActionSheet::dismissWithClickedButtonIndex(long buttonIndex, bool animated) {
  visibleSheets().dismiss(*this, buttonIndex, animated,
                          &UIActionSheetDelegate::actionSheetWillDismissWithButtonIndex,
                          &UIActionSheetDelegate::actionSheetDidDismissWithButtonIndex);
}

void UIActionSheet::tapButtonAtIndex(long buttonIndex) {
  visibleSheets().tap(*this, buttonIndex, &UIActionSheetDelegate::actionSheetClickedButtonAtIndex);
}

std::vector<std::shared_ptr<UIActionSheet>> UIActionSheet::visibleActionSheets() {
  return visibleSheets().items();
}

// The self-delegate hook is left in place; it has to be cleared separately.
void UIActionSheet::resetForTesting() {
  visibleSheets().removeAll();
}

// Replaces the earlier hook; an empty function turns it off.
void UIActionSheet::setSelfDelegateDidDismissHook(SelfDelegateHook hook) {
  selfDelegateHook() = std::move(hook);
}

void UIActionSheet::actionSheetDidDismissWithButtonIndex(
    const std::shared_ptr<UIActionSheet>& sheet,
    long buttonIndex) {
  // A sheet can also be the delegate of another sheet. The call then carries that other sheet, the
  // comparison fails and the hook stays silent.
  if (sheet.get() == this && selfDelegateHook()) selfDelegateHook()(sheet, buttonIndex);
}

std::string UIActionSheet::describeSelf() const {
  std::string out = UIView::describeSelf();
  if (!title_.empty()) out += " title=\"" + title_ + '"';
  out += buttons_.describe();
  // Index 0 is a real button, so -1 alone means none.
  if (destructiveButtonIndex_ >= 0)
    out += " destructive=" + std::to_string(destructiveButtonIndex_);
  return out;
}

}  // namespace platform
