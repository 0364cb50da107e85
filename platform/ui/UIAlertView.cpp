/*
 * Shows an alert as a view over the key window and tells its delegate about each stage. Titles
 * live in a numbered list, and the button views are made from it during layout. A process-wide
 * list of visible alerts decides what counts as shown, and taps and dismissals go through that
 * list together with the delegate method to call. Layout and drawing build the same panel content,
 * so frames and picture agree.
 */
#include "platform/ui/UIAlertView.h"

#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/VisibleList.h"

namespace platform {

QK_CLASS(UIAlertView, UIView);

namespace {

VisibleList<UIAlertView>& visibleViews() {
  // Made on first use and deliberately not destroyed, so the list stays usable while other static
  // objects are torn down at exit.
  static auto* views = new VisibleList<UIAlertView>();
  return *views;
}

const char* styleName(UIAlertViewStyle style) {
  switch (style) {
    case UIAlertViewStyle::SecureTextInput:
      return "secureTextInput";
    case UIAlertViewStyle::PlainTextInput:
      return "plainTextInput";
    case UIAlertViewStyle::LoginAndPasswordInput:
      return "loginAndPasswordInput";
    default:
      return "default";
  }
}

}  // namespace

// The backdrop lets the screen under it show through.
UIAlertView::UIAlertView() {
  setOpaque(false);
}

UIAlertView::UIAlertView(std::string title,
                         std::string message,
                         const std::shared_ptr<UIAlertViewDelegate>& delegate,
                         std::optional<std::string> cancelButtonTitle,
                         std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)), delegate_(delegate) {
  setOpaque(false);
  // Added before the others, so it takes index 0: "Cancel" with {"OK", "Later"} gives 0, 1 and 2.
  // Without a cancel title, "OK" is 0.
  if (cancelButtonTitle) setCancelButtonIndex(addButtonWithTitle(*cancelButtonTitle));
  for (auto& other : otherButtonTitles) addButtonWithTitle(std::move(other));
}

void UIAlertView::setAlertViewStyle(UIAlertViewStyle style) {
  // Setting the same style again keeps the fields and what was typed; a real change replaces them
  // with new, empty ones.
  if (style == style_) return;
  style_ = style;
  for (const auto& field : textFields_) field->removeFromSuperview();
  textFields_.clear();
  auto addField = [this](bool secure) {
    auto field = std::make_shared<UITextField>();
    field->setSecureTextEntry(secure);
    addSubview(field);
    textFields_.push_back(std::move(field));
  };
  switch (style) {
    case UIAlertViewStyle::SecureTextInput:
      addField(true);
      break;
    case UIAlertViewStyle::PlainTextInput:
      addField(false);
      break;
    case UIAlertViewStyle::LoginAndPasswordInput:
      // The order fixes the indices: the login is textFieldAtIndex(0), the password
      // textFieldAtIndex(1).
      addField(false);
      addField(true);
      break;
    case UIAlertViewStyle::Default:
      break;
  }
  setNeedsLayout();
}

std::shared_ptr<UITextField> UIAlertView::textFieldAtIndex(long index) const {
  // The negative test must come before the cast to size_t, which would turn -1 into a huge index.
  if (index < 0 || index >= static_cast<long>(textFields_.size())) return nullptr;
  return textFields_[static_cast<size_t>(index)];
}

long UIAlertView::addButtonWithTitle(std::string title) {
  // Only marks the layout as due; the matching button view is made in layoutSubviews().
  setNeedsLayout();
  return buttons_.add(std::move(title));
}

bool UIAlertView::isVisible() const {
  // Membership in the list counts, not having a superview, so an alert shown without a key window
  // is visible too.
  return visibleViews().contains(*this);
}

void UIAlertView::show() {
  if (isVisible()) return;
  // Keeps the alert alive through the delegate calls below, and requires that it is owned by a
  // shared_ptr.
  auto self = sharedAs<UIAlertView>();
  if (auto delegate = delegate_.lock()) delegate->willPresentAlertView(self);
  // The frame comes before the forced layout, which places the panel by the view's bounds.
  if (auto window = UIApplication::sharedApplication().keyWindow()) {
    setFrame(window->bounds());
    window->addSubview(self);
  }
  setNeedsLayout();
  layoutIfNeeded();
  // Listed after the layout and before the last delegate call, so isVisible() is already true in
  // didPresentAlertView() but still false in willPresentAlertView().
  visibleViews().add(self);
  // A text input alert shows with its field taking the typing.
  if (auto field = textFieldAtIndex(0); field && field->canBecomeFirstResponder()) (void)field->becomeFirstResponder();
  // Locked again rather than reused, since the earlier callback may have changed or released the
  // delegate.
  if (auto delegate = delegate_.lock()) delegate->didPresentAlertView(self);
}

void UIAlertView::dismissWithClickedButtonIndex(long buttonIndex, bool animated) {
  // The list makes the delegate calls itself; the two member pointers tell it which ones stand for
  // before and after.
  visibleViews().dismiss(*this, buttonIndex, animated,
                         &UIAlertViewDelegate::alertViewWillDismissWithButtonIndex,
                         &UIAlertViewDelegate::alertViewDidDismissWithButtonIndex);
}

void UIAlertView::tapButtonAtIndex(long buttonIndex) {
  visibleViews().tap(*this, buttonIndex, &UIAlertViewDelegate::alertViewClickedButtonAtIndex);
}

std::vector<std::shared_ptr<UIAlertView>> UIAlertView::visibleAlertViews() {
  return visibleViews().items();
}

void UIAlertView::resetForTesting() {
  visibleViews().removeAll();
}

// Static, with the alert as a parameter, so that layoutSubviews() can pass it on as a plain
// function. Without a cancel button the index is -1, which matches no button, and each gets the
// default role.
AlertButtonLook UIAlertView::buttonLook(const UIAlertView& alert, long index) {
  return {alert.buttonTitleAtIndex(index),
          index == alert.cancelButtonIndex() ? AlertButtonRole::Cancel : AlertButtonRole::Default};
}

AlertPanelContent UIAlertView::panelContent() const {
  AlertPanelContent content{.title = title_, .message = message_, .textFields = textFields_.size()};
  for (long i = 0; i < numberOfButtons(); ++i) content.buttons.push_back(buttonLook(*this, i));
  return content;
}

void UIAlertView::layoutSubviews() {
  // Must run first, so that buttons added since the last layout have views when the frames are
  // handed out. Titles can be added but not removed, so filling in the missing ones is enough.
  addMissingPanelButtons(*this, buttonViews_, &UIAlertView::buttonLook, false);
  const AlertPanelLayout layout = layoutAlertPanel(panelContent(), bounds(), safeAreaInsets());
  for (size_t i = 0; i < textFields_.size() && i < layout.fields.size(); ++i) {
    textFields_[i]->setFrame(layout.fields[i]);
  }
  for (size_t i = 0; i < buttonViews_.size() && i < layout.buttons.size(); ++i) {
    buttonViews_[i]->setFrame(layout.buttons[i]);
  }
}

void UIAlertView::drawRect(const CGRect&) const {
  auto context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const AlertPanelContent content = panelContent();
  // Uses the same content, bounds and insets as layoutSubviews(), which keeps the drawn panel
  // under the button views.
  drawAlertPanel(*context, content, layoutAlertPanel(content, bounds(), safeAreaInsets()),
                 bounds());
}

std::string UIAlertView::describeSelf() const {
  std::string out = UIView::describeSelf();
  if (!title_.empty()) out += " title=\"" + title_ + '"';
  if (!message_.empty()) out += " message=\"" + message_ + '"';
  out += buttons_.describe();
  // The style is named just when it isn't the default, as empty texts are left out above.
  if (style_ != UIAlertViewStyle::Default) out += std::string(" style=") + styleName(style_);
  return out;
}

}  // namespace platform
