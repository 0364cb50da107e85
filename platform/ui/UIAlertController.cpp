/*
 * Runs a modal alert or action sheet whose view is derived from the controller's lists of actions
 * and text fields. addAction() and addTextFieldWithConfigurationHandler() change those lists, and
 * rebuildButtons() brings the subviews in line once a view is loaded. The view works out content
 * and layout afresh for both placing and drawing, so the drawn panel and the subview frames come
 * from the same data. A tap travels from a button through tapAction(), which starts the dismissal
 * and passes the action's handler along as its completion.
 */
#include "platform/ui/UIAlertController.h"

#include <algorithm>

#include "platform/foundation/Check.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/AlertPanel.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"

namespace platform {

namespace {

std::string quoted(const std::string& text) {
  return '"' + text + '"';
}

AlertButtonRole roleOf(UIAlertActionStyle style) {
  switch (style) {
    case UIAlertActionStyle::Cancel:
      return AlertButtonRole::Cancel;
    case UIAlertActionStyle::Destructive:
      return AlertButtonRole::Destructive;
    default:
      return AlertButtonRole::Default;
  }
}

AlertButtonLook lookOf(const UIAlertAction& action) {
  return {action.title(), roleOf(action.style()), action.isEnabled()};
}

// One action's button; a tap goes to the controller as the user's.
class UIAlertControllerButton : public AlertPanelButton {
  QK_OBJECT(UIAlertControllerButton)

 public:
  // Both pointers are held weakly because the controller holds the view that holds this button,
  // and strong ones would close a cycle. The look is fetched through a callback, so a later
  // setEnabled() on the action shows up the next time it is asked for. The controller must not be
  // null here, since its style is read at once.
  UIAlertControllerButton(const std::shared_ptr<UIAlertAction>& action,
                          const std::shared_ptr<UIAlertController>& controller)
      : AlertPanelButton(
            [weak = std::weak_ptr<UIAlertAction>(action)] {
              auto action = weak.lock();
              return action ? lookOf(*action) : AlertButtonLook{};
            },
            [weakAction = std::weak_ptr<UIAlertAction>(action),
             weakController = std::weak_ptr<UIAlertController>(controller)] {
              auto controller = weakController.lock();
              // The action may have expired by now; tapAction() accepts the resulting null and
              // does nothing.
              if (controller) controller->tapAction(weakAction.lock());
            },
            controller->preferredStyle() == UIAlertControllerStyle::ActionSheet) {}
};

// The whole screen: the dimmed backdrop and the panel with the texts, over
// which the buttons, its only subviews, lie in the actions' order.
class UIAlertControllerView : public UIView {
  QK_OBJECT(UIAlertControllerView)

 public:
  UIAlertControllerView(const CGRect& frame, const std::shared_ptr<UIAlertController>& controller)
      : UIView(frame), controller_(controller) {
    setOpaque(false);
  }

  // Gives fields and buttons their frames by position, which relies on the order in which
  // rebuildButtons() adds them. The size checks keep a layout with fewer slots than views from
  // being read past its end.
  void layoutSubviews() override {
    const AlertPanelLayout layout = currentLayout();
    auto controller = controller_.lock();
    if (!controller) return;
    const auto& fields = controller->textFields();
    for (size_t i = 0; i < fields.size() && i < layout.fields.size(); ++i) {
      fields[i]->setFrame(layout.fields[i]);
    }
    size_t button = 0;
    for (const auto& view : subviews()) {
      // Fields were placed above and must not use up a button slot: with one field and two
      // buttons, the subviews are field, A, B, and A still gets layout.buttons[0].
      if (std::dynamic_pointer_cast<UITextField>(view)) continue;
      if (button < layout.buttons.size()) view->setFrame(layout.buttons[button]);
      ++button;
    }
  }

  void drawRect(const CGRect&) const override {
    auto context = UIGraphicsGetCurrentContext();
    if (!context || !controller_.lock()) return;
    drawAlertPanel(*context, content(), currentLayout(), bounds());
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
  // Read from the controller on each call and not cached, so a changed title, message or action
  // needs no copying into the view. With the controller gone the content is empty.
  AlertPanelContent content() const {
    AlertPanelContent out;
    auto controller = controller_.lock();
    if (!controller) return out;
    out.title = controller->title();
    out.message = controller->message();
    out.sheet = controller->preferredStyle() == UIAlertControllerStyle::ActionSheet;
    for (const auto& action : controller->actions()) out.buttons.push_back(lookOf(*action));
    out.textFields = controller->textFields().size();
    return out;
  }

  AlertPanelLayout currentLayout() const {
    return layoutAlertPanel(content(), bounds(), safeAreaInsets());
  }

  // Weak, since the controller holds this view; each use locks it and copes with null.
  std::weak_ptr<UIAlertController> controller_;
};

}  // namespace

QK_CLASS(UIAlertController, UIViewController);

void UIAlertController::viewDidAppear(bool animated) {
  UIViewController::viewDidAppear(animated);
  if (!textFields_.empty() && textFields_.front()->canBecomeFirstResponder()) {
    (void)textFields_.front()->becomeFirstResponder();
  }
}

UIAlertController::UIAlertController(std::string title,
                                     std::string message,
                                     UIAlertControllerStyle style)
    : message_(std::move(message)), style_(style) {
  setTitle(std::move(title));
  // Alerts and sheets show over their presenter, which stays on screen.
  setModalPresentationStyle(UIModalPresentationStyle::Custom);
  // Replaces the Custom style set just above, so this test has to come after it. An alert on a pad
  // keeps Custom.
  if (style_ == UIAlertControllerStyle::ActionSheet &&
      UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiom::Pad) {
    popover_ = std::make_shared<UIPopoverPresentationController>();
    setModalPresentationStyle(UIModalPresentationStyle::Popover);
  }
}

void UIAlertController::setMessage(std::string message) {
  message_ = std::move(message);
  // Asking for viewIfLoaded() avoids creating the view just for this; a view loaded later reads
  // the new message anyway.
  if (auto view = viewIfLoaded()) view->setNeedsLayout();
}

void UIAlertController::addAction(std::shared_ptr<UIAlertAction> action) {
  if (!action) return;
  if (action->style() == UIAlertActionStyle::Cancel &&
      std::any_of(actions_.begin(), actions_.end(),
                  [](const auto& a) { return a->style() == UIAlertActionStyle::Cancel; })) {
    programmingError("an alert controller can have only one action of the cancel style");
    // Leaves before the action is stored, so the list keeps at most one cancel action even if the
    // error report returns.
    return;
  }
  actions_.push_back(std::move(action));
  // Before loading there is nothing to rebuild: loadView() makes the buttons from whatever
  // actions_ holds by then.
  if (isViewLoaded()) rebuildButtons();
}

void UIAlertController::addTextFieldWithConfigurationHandler(
    const std::function<void(const std::shared_ptr<UITextField>& field)>& handler) {
  if (style_ != UIAlertControllerStyle::Alert) {
    programmingError("only an alert takes text fields");
    return;
  }
  auto field = std::make_shared<UITextField>();
  // Listed before the handler runs, so the handler already finds the field in textFields(). It
  // joins the view only afterwards, already configured.
  textFields_.push_back(field);
  if (handler) handler(field);
  if (isViewLoaded()) rebuildButtons();
}

void UIAlertController::tapAction(const std::shared_ptr<UIAlertAction>& action) {
  // Actions are matched by identity, not by title: another action also called "OK" is refused.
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
    // Not presented, so there is no dismissal to wait for; queueing still lets tapAction() return
    // before the handler runs.
    DispatchQueue::main().async(runHandler);
  }
}

void UIAlertController::loadView() {
  // The view needs a shared pointer to this controller, which doesn't exist yet during
  // construction. It must be set before rebuildButtons(), which fetches it through viewIfLoaded()
  // and uses it unchecked.
  setView(std::make_shared<UIAlertControllerView>(UIScreen::mainScreen().bounds(),
                                                  sharedAs<UIAlertController>()));
  rebuildButtons();
}

void UIAlertController::rebuildButtons() {
  auto view = viewIfLoaded();
  // A copy on purpose: removing a button changes the view's own list, which must not happen to the
  // list being walked.
  auto subviews = view->subviews();
  for (const auto& button : subviews) button->removeFromSuperview();
  // Fields are the same objects as before, while the buttons are made anew for each rebuild.
  // Action buttons come last, in the order of actions_.
  for (const auto& field : textFields_) view->addSubview(field);
  for (const auto& action : actions_) {
    view->addSubview(
        std::make_shared<UIAlertControllerButton>(action, sharedAs<UIAlertController>()));
  }
  view->setNeedsLayout();
}

}  // namespace platform
