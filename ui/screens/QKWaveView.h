#pragma once

#include <memory>
#include <optional>

#include "platform/graphics/UIColor.h"
#include "platform/ui/CADisplayLink.h"
#include "platform/ui/UIView.h"

// A progress view filled from the bottom up to the level with two moving
// sine waves. The first progress starts a display link that shifts the
// waves on every screen refresh; the link stops when the view leaves its
// window (or goes) and starts again when it comes back. Main thread only.
class QKWaveView : public platform::UIView {
  QK_OBJECT(QKWaveView)

 public:
  explicit QKWaveView(const platform::CGRect& frame = {});
  ~QKWaveView() override;

  // The fraction 0 to 1.
  double present() const { return present_; }
  // Takes a percentage; the amplitude follows the height at this moment.
  void setPresent(double percentage);
  // None draws (and then keeps) the default blue.
  const std::optional<platform::UIColor>& frontColor() const { return frontColor_; }
  void setFrontColor(std::optional<platform::UIColor> color) { frontColor_ = color; }
  const std::optional<platform::UIColor>& backColor() const { return backColor_; }
  void setBackColor(std::optional<platform::UIColor> color) { backColor_ = color; }
  // The phase offset in points, and the amplitude.
  double b() const { return b_; }
  double A() const { return A_; }
  const std::shared_ptr<platform::CADisplayLink>& displayLink() const { return displayLink_; }
  // How often a redraw was asked for (once a refresh).
  unsigned long redrawRequests() const { return redrawRequests_; }

  void createTimer();
  // One screen refresh.
  void action();

  void didMoveToSuperview() override;
  void drawRect(const platform::CGRect& rect) const override;

  static platform::UIColor defaultFrontColor();
  static platform::UIColor defaultBackColor();

 private:
  void stopTimer();

  double present_ = 0;
  mutable std::optional<platform::UIColor> frontColor_;
  mutable std::optional<platform::UIColor> backColor_;
  double b_ = 0;
  double A_ = 0;
  std::shared_ptr<platform::CADisplayLink> displayLink_;
  bool started_ = false;
  bool wasInWindow_ = false;
  unsigned long redrawRequests_ = 0;
};
