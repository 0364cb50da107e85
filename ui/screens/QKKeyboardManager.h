#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/UIView.h"

// What one keyboard notification told.
class QKKeyboardInfo : public platform::Object {
  QK_OBJECT(QKKeyboardInfo)

 public:
  explicit QKKeyboardInfo(const platform::NSNotification& notification);

  platform::CGRect beginFrame;
  platform::CGRect endFrame;
  double animationDuration = 0;
  long animationCurve = 0;
};

// Takes the notification's info; nullptr when the block runs without one.
using QKKeyboardBlock = std::function<void(const std::shared_ptr<QKKeyboardInfo>& info)>;

// The responder and blocks of the last show or dismiss request.
class _QKKeyboardTarget : public platform::Object {
  QK_OBJECT(_QKKeyboardTarget)

 public:
  std::weak_ptr<platform::UIView> target;
  QKKeyboardBlock willShowBlock;
  QKKeyboardBlock didShowBlock;
  QKKeyboardBlock willHideBlock;
  QKKeyboardBlock didHideBlock;
};

// The process-wide tracker of the on-screen keyboard: follows the four
// keyboard notifications from the start of the process, and raises or
// dismisses the keyboard with blocks that run as it will and did appear or
// disappear. Stored blocks run again at every later notification of their
// kind until a new request replaces them. Main thread only.
class QKKeyboardManager : public platform::Object {
  QK_OBJECT(QKKeyboardManager)

 public:
  static QKKeyboardManager& sharedManager();

  bool isHidden() const { return hidden_; }
  bool isShowing() const { return showing_; }
  bool isHiding() const { return hiding_; }
  const std::shared_ptr<_QKKeyboardTarget>& showTarget();
  const std::shared_ptr<_QKKeyboardTarget>& hideTarget();

  void showKeyboardForView(const std::shared_ptr<platform::UIView>& responder) {
    showKeyboardForView(responder, nullptr, nullptr);
  }
  // Nil is ignored. With the keyboard up both blocks run at once with nil.
  void showKeyboardForView(const std::shared_ptr<platform::UIView>& responder,
                           QKKeyboardBlock willShowBlock,
                           QKKeyboardBlock didShowBlock);
  void dismissKeyboard() { dismissKeyboardWithWillHideBlock(nullptr, nullptr); }
  // With the keyboard hidden both blocks run at once with nil.
  void dismissKeyboardWithWillHideBlock(QKKeyboardBlock willHideBlock,
                                        QKKeyboardBlock didHideBlock);

  // Back to the state at start, with no stored blocks.
  void resetForTesting();

 private:
  QKKeyboardManager();
  ~QKKeyboardManager() override;
  void install();
  void handle(const platform::NSNotification& notification);

  bool hidden_ = true;
  bool showing_ = false;
  bool hiding_ = false;
  std::shared_ptr<_QKKeyboardTarget> showTarget_;
  std::shared_ptr<_QKKeyboardTarget> hideTarget_;
};
