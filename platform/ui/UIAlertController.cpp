#include "platform/ui/UIAlertController.h"

#include <algorithm>

#include "platform/foundation/Check.h"
#include "platform/foundation/Dispatch.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"

namespace platform {

namespace {

std::string quoted(const std::string& text) {
  return '"' + text + '"';
}

const char* styleName(UIAlertActionStyle style) {
  switch (style) {
    case UIAlertActionStyle::Cancel:
      return "cancel";
    case UIAlertActionStyle::Destructive:
      return "destructive";
    default:
      return "default";
  }
}

// One action's button.
class UIAlertControllerButton : public UIView {
  QK_OBJECT(UIAlertControllerButton)

 public:
  explicit UIAlertControllerButton(std::shared_ptr<UIAlertAction> action)
      : action_(std::move(action)) {}

 protected:
  std::string describeSelf() const override {
    std::string out = " title=" + quoted(action_->title());
    if (action_->style() != UIAlertActionStyle::Default) {
      out += std::string(" style=") + styleName(action_->style());
    }
    if (!action_->isEnabled()) out += " disabled";
    return out;
  }

 private:
  std::shared_ptr<UIAlertAction> action_;
};

// The alert's panel: the texts on top, the buttons below, each a row.
class UIAlertControllerView : public UIView {
  QK_OBJECT(UIAlertControllerView)

 public:
  static constexpr CGFloat kAlertWidth = 270;
  static constexpr CGFloat kTextHeight = 60;
  static constexpr CGFloat kButtonHeight = 44;
  static constexpr CGFloat kFieldHeight = 36;
  static constexpr CGFloat kSheetMargin = 8;

  UIAlertControllerView(const CGRect& frame, const std::shared_ptr<UIAlertController>& controller)
      : UIView(frame), controller_(controller) {}

  void layoutSubviews() override {
    auto controller = controller_.lock();
    if (!controller) return;
    std::vector<std::shared_ptr<UIView>> buttons;
    for (const auto& view : subviews()) {
      if (!std::dynamic_pointer_cast<UITextField>(view)) buttons.push_back(view);
    }
    const auto& fields = controller->textFields();
    const CGFloat fieldsHeight = kFieldHeight * static_cast<CGFloat>(fields.size());
    const CGFloat height =
        kTextHeight + fieldsHeight + kButtonHeight * static_cast<CGFloat>(buttons.size());
    CGRect panel;
    if (controller->preferredStyle() == UIAlertControllerStyle::Alert) {
      panel = {(bounds().width() - kAlertWidth) / 2, (bounds().height() - height) / 2, kAlertWidth,
               height};
    } else {
      panel = {kSheetMargin, bounds().height() - kSheetMargin - height,
               bounds().width() - 2 * kSheetMargin, height};
    }
    CGFloat y = panel.minY() + kTextHeight;
    for (const auto& field : fields) {
      field->setFrame({panel.minX() + 16, y + 4, panel.width() - 32, kFieldHeight - 8});
      y += kFieldHeight;
    }
    for (const auto& button : buttons) {
      button->setFrame({panel.minX(), y, panel.width(), kButtonHeight});
      y += kButtonHeight;
    }
  }

 protected:
  std::string describeSelf() const override {
    auto controller = controller_.lock();
    if (!controller) return {};
    std::string out = controller->preferredStyle() == UIAlertControllerStyle::Alert
                          ? " style=alert"
                          : " style=actionSheet";
    if (!controller->title().empty()) out += " title=" + quoted(controller->title());
    if (!controller->message().empty()) out += " message=" + quoted(controller->message());
    return out;
  }

 private:
  std::weak_ptr<UIAlertController> controller_;
};

}  // namespace

QK_CLASS(UIAlertController, UIViewController);

UIAlertController::UIAlertController(std::string title,
                                     std::string message,
                                     UIAlertControllerStyle style)
    : message_(std::move(message)), style_(style) {
  setTitle(std::move(title));
  // Alerts and sheets show over their presenter, which stays on screen.
  setModalPresentationStyle(UIModalPresentationStyle::Custom);
  if (style_ == UIAlertControllerStyle::ActionSheet &&
      UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiom::Pad) {
    popover_ = std::make_shared<UIPopoverPresentationController>();
    setModalPresentationStyle(UIModalPresentationStyle::Popover);
  }
}

void UIAlertController::addAction(std::shared_ptr<UIAlertAction> action) {
  if (!action) return;
  if (action->style() == UIAlertActionStyle::Cancel &&
      std::any_of(actions_.begin(), actions_.end(),
                  [](const auto& a) { return a->style() == UIAlertActionStyle::Cancel; })) {
    programmingError("an alert controller can have only one action of the cancel style");
    return;
  }
  actions_.push_back(std::move(action));
  if (isViewLoaded()) rebuildButtons();
}

void UIAlertController::addTextFieldWithConfigurationHandler(
    const std::function<void(const std::shared_ptr<UITextField>& field)>& handler) {
  if (style_ != UIAlertControllerStyle::Alert) {
    programmingError("only an alert takes text fields");
    return;
  }
  auto field = std::make_shared<UITextField>();
  textFields_.push_back(field);
  if (handler) handler(field);
  if (isViewLoaded()) rebuildButtons();
}

void UIAlertController::tapAction(const std::shared_ptr<UIAlertAction>& action) {
  if (!action || !action->isEnabled() ||
      std::find(actions_.begin(), actions_.end(), action) == actions_.end()) {
    return;
  }
  // Both stay alive until the handler has run, whoever else lets go.
  auto self = sharedAs<UIAlertController>();
  auto runHandler = [self, action] {
    if (action->handler()) action->handler()(action);
  };
  if (presentingViewController()) {
    dismissViewControllerAnimated(true, runHandler);
  } else {
    DispatchQueue::main().async(runHandler);
  }
}

void UIAlertController::loadView() {
  setView(std::make_shared<UIAlertControllerView>(UIScreen::mainScreen().bounds(),
                                                  sharedAs<UIAlertController>()));
  rebuildButtons();
}

void UIAlertController::rebuildButtons() {
  auto view = viewIfLoaded();
  auto subviews = view->subviews();
  for (const auto& button : subviews) button->removeFromSuperview();
  for (const auto& field : textFields_) view->addSubview(field);
  for (const auto& action : actions_) {
    view->addSubview(std::make_shared<UIAlertControllerButton>(action));
  }
  view->setNeedsLayout();
}

}  // namespace platform
