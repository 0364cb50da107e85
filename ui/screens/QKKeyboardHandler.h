#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"

// Keeps what is being edited on a screen visible while the keyboard is up.
// Mode 0 lifts the screen's view so that the active field (or the target
// holding it) stays distanceBetweenTargetAndKeyboard above the keyboard;
// mode 1 lifts it so that the first target sits topPadding under the
// navigation bar; mode 2 (and any other) scrolls the screen's first scroll
// view to tableViewMinOffsetY. Each will-hide puts the view back at the top
// it had when the handler was made (mode 2: scrolls back to the top). The
// screen holds its handler; the handler holds the screen weakly and
// observes the keyboard from creation to destruction. Main thread only.
class QKKeyboardHandler : public platform::Object {
  QK_OBJECT(QKKeyboardHandler)

 public:
  static std::shared_ptr<QKKeyboardHandler> handlerWithViewController(
      const std::shared_ptr<platform::UIViewController>& controller);
  static std::shared_ptr<QKKeyboardHandler> handlerWithViewController(
      const std::shared_ptr<platform::UIViewController>& controller,
      const std::vector<std::shared_ptr<platform::UIView>>& targets);

  // Loads the screen's view to take its resting top.
  QKKeyboardHandler(const std::shared_ptr<platform::UIViewController>& controller,
                    const std::vector<std::shared_ptr<platform::UIView>>& targets);
  ~QKKeyboardHandler() override;
  QKKeyboardHandler(const QKKeyboardHandler&) = delete;
  QKKeyboardHandler& operator=(const QKKeyboardHandler&) = delete;

  std::shared_ptr<platform::UIViewController> targetViewController() const {
    return controller_.lock();
  }
  double targetViewControllerViewOriginPontY() const { return originY_; }
  void setTargetViewControllerViewOriginPontY(double y) { originY_ = y; }
  long type() const { return type_; }
  void setType(long type) { type_ = type; }
  double distanceBetweenTargetAndKeyboard() const { return distance_; }
  void setDistanceBetweenTargetAndKeyboard(double d) { distance_ = d; }
  double topPadding() const { return topPadding_; }
  void setTopPadding(double padding) { topPadding_ = padding; }
  double tableViewMinOffsetY() const { return minOffsetY_; }
  void setTableViewMinOffsetY(double y) { minOffsetY_ = y; }
  const std::vector<std::shared_ptr<platform::UIView>>& targets() const { return targets_; }

  // Ignores nil and views already there.
  void addTargetView(const std::shared_ptr<platform::UIView>& view);

  void KeyboardWillShow(const platform::NSNotification& notification);
  void KeyboardWillHide(const platform::NSNotification& notification);

 private:
  std::shared_ptr<platform::UIView> activeView() const;
  std::shared_ptr<platform::UIScrollView> firstScrollView() const;
  void moveViewTo(double top, const platform::NSNotification& notification);

  std::weak_ptr<platform::UIViewController> controller_;
  double originY_ = 0;
  long type_ = 0;
  double distance_ = 10;
  double topPadding_ = 10;
  double minOffsetY_ = 10;
  std::vector<std::shared_ptr<platform::UIView>> targets_;
};
