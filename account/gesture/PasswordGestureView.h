#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/UIColor.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIView.h"

namespace platform {
class UIGestureRecognizer;
}

// The pattern a pad compares a drawing with; none puts the pad in record
// mode, where drawings are only reported.
class PasswordGesture : public platform::Object {
  QK_OBJECT(PasswordGesture)

 public:
  std::optional<std::string> password;
};

class PasswordGestureView;

class PasswordGestureViewDelegate {
 public:
  virtual ~PasswordGestureViewDelegate() = default;
  // The drawing matched the expected pattern.
  virtual void gestureViewUnlockSuccess(PasswordGestureView& view) = 0;
  // A drawing that is not a match, or any drawing in record mode (isSuccess
  // is then always false).
  virtual void gestureViewUnlock(PasswordGestureView& /*view*/,
                                 const std::string& /*currentGesturePassWord*/,
                                 bool /*isSuccess*/) {}
};

// The 3x3 pattern pad: a drag enters nodes 1..9 (row by row from the top
// left) under the finger, draws the trace, and when the finger lifts turns
// the drawing into its pattern text ("159"), judges it and tells its
// delegate. Keeps no count and stores nothing. Main thread.
class PasswordGestureView : public platform::UIView {
  QK_OBJECT(PasswordGestureView)

 public:
  static constexpr const char* kNormalImage = "gesture_node_normal";
  static constexpr const char* kHighlightedImage = "gesture_node_highlighted";
  static constexpr const char* kErrorImage = "gesture_node_error";
  static constexpr platform::CGFloat kNodeSide = 74;
  static constexpr double kErrorDisplaySeconds = 0.5;

  static std::shared_ptr<PasswordGestureView> create(const platform::CGRect& frame = {});

  const std::string& currrentPassword() const { return currrentPassword_; }
  bool finished() const { return finished_; }
  void setFinished(bool finished) { finished_ = finished; }
  const std::shared_ptr<PasswordGesture>& gesture() const { return gesture_; }
  void setGesture(std::shared_ptr<PasswordGesture> gesture) { gesture_ = std::move(gesture); }
  PasswordGestureViewDelegate* delegate() const { return delegate_.lock().get(); }
  void setDelegate(const std::shared_ptr<PasswordGestureViewDelegate>& delegate) { delegate_ = delegate; }
  std::vector<std::shared_ptr<platform::UIButton>>& selectedBtns() { return selectedBtns_; }
  void setSelectedBtns(std::vector<std::shared_ptr<platform::UIButton>> buttons) {
    selectedBtns_ = std::move(buttons);
  }
  const platform::CGPoint& curPoint() const { return curPoint_; }
  void setCurPoint(const platform::CGPoint& point) { curPoint_ = point; }
  // The trace's colour as last chosen.
  const platform::UIColor& strokeColor() const { return strokeColor_; }

  // Composes the pattern text into currrentPassword() and answers whether
  // it equals the expected one (never when that is none).
  bool checkGestureResult();
  void unLockSuccess();
  void unLockFailure();
  // Clears the drawing and the looks.
  void _handleViewTouched();

  void touchesBegan(const platform::UIEvent* event) override;
  void layoutSubviews() override;
  void drawRect(const platform::CGRect& rect) const override;

 protected:
  std::string describeSelf() const override;

 private:
  void addGestureBtns();
  void pan(platform::UIGestureRecognizer& recognizer);
  void evaluate();

  std::string currrentPassword_;
  bool finished_ = false;
  std::shared_ptr<PasswordGesture> gesture_;
  std::weak_ptr<PasswordGestureViewDelegate> delegate_;
  std::vector<std::shared_ptr<platform::UIButton>> selectedBtns_;
  platform::CGPoint curPoint_;
  std::vector<std::shared_ptr<platform::UIButton>> nodes_;
  platform::UIColor strokeColor_ = platform::UIColor::clearColor();
  // Bumped by every reset, so that a delayed reset of an earlier drawing
  // leaves a later one alone.
  unsigned long drawing_ = 0;
};

// A background that paints "Home_refresh_bg" stretched over what it draws.
class PasswordGestureBgView : public platform::UIView {
  QK_OBJECT(PasswordGestureBgView)

 public:
  static constexpr const char* kImage = "Home_refresh_bg";
  void drawRect(const platform::CGRect& rect) const override;
};
