#include "platform/ui/UIActionSheet.h"

#include <algorithm>

#include "platform/foundation/Dispatch.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UITabBar.h"
#include "platform/ui/UIToolbar.h"
#include "platform/ui/UIWindow.h"

namespace platform {

QK_CLASS(UIActionSheet, UIView);

namespace {

std::vector<std::shared_ptr<UIActionSheet>>& visibleSheets() {
  static auto* sheets = new std::vector<std::shared_ptr<UIActionSheet>>();
  return *sheets;
}

UIActionSheet::SelfDelegateHook& selfDelegateHook() {
  static auto* hook = new UIActionSheet::SelfDelegateHook();
  return *hook;
}

}  // namespace

UIActionSheet::UIActionSheet(std::string title,
                             const std::shared_ptr<UIActionSheetDelegate>& delegate,
                             std::optional<std::string> cancelButtonTitle,
                             std::optional<std::string> destructiveButtonTitle,
                             std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), delegate_(delegate) {
  if (destructiveButtonTitle) destructiveButtonIndex_ = addButtonWithTitle(*destructiveButtonTitle);
  for (auto& other : otherButtonTitles) addButtonWithTitle(std::move(other));
  if (cancelButtonTitle) cancelButtonIndex_ = addButtonWithTitle(*cancelButtonTitle);
}

long UIActionSheet::addButtonWithTitle(std::string title) {
  buttonTitles_.push_back(std::move(title));
  return numberOfButtons() - 1;
}

std::string UIActionSheet::buttonTitleAtIndex(long index) const {
  if (index < 0 || index >= numberOfButtons()) return {};
  return buttonTitles_[static_cast<size_t>(index)];
}

long UIActionSheet::firstOtherButtonIndex() const {
  for (long i = 0; i < numberOfButtons(); ++i) {
    if (i != cancelButtonIndex_ && i != destructiveButtonIndex_) return i;
  }
  return -1;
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
  show({SourceKind::BarButtonItem, {}, {}, item}, nullptr);
}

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
  visibleSheets().push_back(self);
  if (auto delegate = delegate_.lock()) delegate->didPresentActionSheet(self);
}

bool UIActionSheet::isVisible() const {
  const auto& sheets = visibleSheets();
  return std::any_of(sheets.begin(), sheets.end(),
                     [this](const auto& sheet) { return sheet.get() == this; });
}

void UIActionSheet::dismissWithClickedButtonIndex(long buttonIndex, bool animated) {
  if (!isVisible()) return;
  auto self = sharedAs<UIActionSheet>();
  if (auto delegate = delegate_.lock())
    delegate->actionSheetWillDismissWithButtonIndex(self, buttonIndex);
  removeFromSuperview();
  auto& sheets = visibleSheets();
  sheets.erase(std::remove(sheets.begin(), sheets.end(), self), sheets.end());
  auto didDismiss = [self, buttonIndex] {
    if (auto delegate = self->delegate_.lock()) {
      delegate->actionSheetDidDismissWithButtonIndex(self, buttonIndex);
    }
  };
  if (animated) {
    DispatchQueue::main().async(std::move(didDismiss));
  } else {
    didDismiss();
  }
}

void UIActionSheet::tapButtonAtIndex(long buttonIndex) {
  if (!isVisible()) return;
  auto self = sharedAs<UIActionSheet>();
  if (auto delegate = delegate_.lock())
    delegate->actionSheetClickedButtonAtIndex(self, buttonIndex);
  dismissWithClickedButtonIndex(buttonIndex, true);
}

std::vector<std::shared_ptr<UIActionSheet>> UIActionSheet::visibleActionSheets() {
  return visibleSheets();
}

void UIActionSheet::resetForTesting() {
  auto sheets = std::move(visibleSheets());
  visibleSheets().clear();
  for (const auto& sheet : sheets) sheet->removeFromSuperview();
}

void UIActionSheet::setSelfDelegateDidDismissHook(SelfDelegateHook hook) {
  selfDelegateHook() = std::move(hook);
}

void UIActionSheet::actionSheetDidDismissWithButtonIndex(
    const std::shared_ptr<UIActionSheet>& sheet,
    long buttonIndex) {
  if (sheet.get() == this && selfDelegateHook()) selfDelegateHook()(sheet, buttonIndex);
}

std::string UIActionSheet::describeSelf() const {
  std::string out = UIView::describeSelf();
  if (!title_.empty()) out += " title=\"" + title_ + '"';
  out += " buttons=[";
  for (size_t i = 0; i < buttonTitles_.size(); ++i) {
    if (i) out += ' ';
    out += '"' + buttonTitles_[i] + '"';
  }
  out += ']';
  if (cancelButtonIndex_ >= 0) out += " cancel=" + std::to_string(cancelButtonIndex_);
  if (destructiveButtonIndex_ >= 0)
    out += " destructive=" + std::to_string(destructiveButtonIndex_);
  return out;
}

}  // namespace platform
