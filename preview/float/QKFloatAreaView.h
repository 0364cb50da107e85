#pragma once

#include <memory>
#include <string>

#include "platform/ui/CAShapeLayer.h"
#include "platform/ui/UIView.h"

// The drop area of a back swipe: a quarter disc in the bottom-right corner
// labelled "Floating window" (or, full, "Floating window is full") with two
// rings; it grows and lights while the finger is on it. Main thread only.
class QKFloatAreaView : public platform::UIView {
  QK_OBJECT(QKFloatAreaView)

 public:
  static constexpr platform::CGFloat kSide = 138;
  static constexpr const char* kTitleKey = "Floating window";
  static constexpr const char* kFullTitleKey = "Floating window is full";

  explicit QKFloatAreaView(const platform::CGRect& frame);

  bool highlight() const { return highlight_; }
  // Turning it on taps the vibration motor once.
  void setHighlight(bool highlight);
  // 0 normal, 1 full.
  unsigned long floatAreaStyle() const { return floatAreaStyle_; }
  void setFloatAreaStyle(unsigned long style);
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  double radiusZero() const { return radiusZero_; }
  double radiusOne() const { return radiusOne_; }
  double kCoef() const { return kCoef_; }

  // The quarter disc masks the view; layout keeps it to the highlight.
  void layoutSubviews() override;
  void drawRect(const platform::CGRect& rect) const override;
  std::vector<DrawnText> drawnTexts() const override;

 private:
  // The sizes of the state shown: lit, the disc is whole and the ring wider.
  void applyHighlightSizes();

  bool highlight_ = false;
  unsigned long floatAreaStyle_ = 0;
  std::string title_;
  double radiusZero_ = 17.5;
  double radiusOne_ = 11.5;
  double kCoef_ = 0.95;
  std::shared_ptr<platform::CAShapeLayer> disc_ = std::make_shared<platform::CAShapeLayer>();
};
