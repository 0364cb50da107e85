#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/CADisplayLink.h"
#include "platform/ui/UILabel.h"

// An easing curve of a counting label: maps the time fraction t (0 to 1) to
// the fraction of the way covered. The power is taken in single precision.
class QKLabelCounter : public platform::Object {
 public:
  virtual double update(double t) const = 0;
};

class QKLabelCounterLinear : public QKLabelCounter {
  QK_OBJECT(QKLabelCounterLinear)
 public:
  double update(double t) const override;
};

class QKLabelCounterEaseIn : public QKLabelCounter {
  QK_OBJECT(QKLabelCounterEaseIn)
 public:
  double update(double t) const override;
};

class QKLabelCounterEaseOut : public QKLabelCounter {
  QK_OBJECT(QKLabelCounterEaseOut)
 public:
  double update(double t) const override;
};

class QKLabelCounterEaseInOut : public QKLabelCounter {
  QK_OBJECT(QKLabelCounterEaseInOut)
 public:
  double update(double t) const override;
};

// A label that counts from one number to another along an easing curve,
// updated by a display link every second refresh on the main queue's clock.
// Main thread only.
class QKCountingLabel : public platform::UILabel {
  QK_OBJECT(QKCountingLabel)

 public:
  enum Method : long { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };
  using FormatBlock = std::function<std::string(double value)>;
  using AttributedFormatBlock =
      std::function<std::shared_ptr<platform::NSAttributedString>(double value)>;
  using Completion = std::function<void()>;

  using UILabel::UILabel;
  ~QKCountingLabel() override;

  // A printf format with one conversion for the value; a format with d or i
  // gets the value's integer part. Any other format (none, two conversions,
  // a text conversion) is not handed to printf: the value shows as "%f".
  const std::optional<std::string>& format() const { return format_; }
  void setFormat(std::optional<std::string> format);
  long method() const { return method_; }
  void setMethod(long method) { method_ = method; }
  double animationDuration() const { return animationDuration_; }
  void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
  const FormatBlock& formatBlock() const { return formatBlock_; }
  void setFormatBlock(FormatBlock block) { formatBlock_ = std::move(block); }
  const AttributedFormatBlock& attributedFormatBlock() const { return attributedFormatBlock_; }
  void setAttributedFormatBlock(AttributedFormatBlock block) {
    attributedFormatBlock_ = std::move(block);
  }
  // Runs once when a count reaches its end, then is cleared.
  const Completion& completionBlock() const { return completionBlock_; }
  void setCompletionBlock(Completion block) { completionBlock_ = std::move(block); }

  double startingValue() const { return startingValue_; }
  double destinationValue() const { return destinationValue_; }
  double progress() const { return progress_; }
  double lastUpdate() const { return lastUpdate_; }
  double totalTime() const { return totalTime_; }
  double easingRate() const { return easingRate_; }
  const std::shared_ptr<platform::CADisplayLink>& timer() const { return timer_; }
  const std::shared_ptr<QKLabelCounter>& counter() const { return counter_; }

  // Without a duration: animationDuration, which becomes 2.0 when it is 0.
  void countFrom(double startValue, double endValue);
  void countFrom(double startValue, double endValue, double duration);
  void countFromCurrentValueTo(double endValue);
  void countFromCurrentValueTo(double endValue, double duration);
  void countFromZeroTo(double endValue);
  void countFromZeroTo(double endValue, double duration);

  double currentValue() const;

  // One display refresh.
  void updateValue();

  // The text the label shows for the value without blocks.
  static std::string textForValue(const std::optional<std::string>& format, double value);

 private:
  void setTextValue(double value);
  void runCompletionBlock();
  void stopTimer();

  std::optional<std::string> format_;
  long method_ = EaseInOut;
  double animationDuration_ = 0;
  FormatBlock formatBlock_;
  AttributedFormatBlock attributedFormatBlock_;
  Completion completionBlock_;
  double startingValue_ = 0;
  double destinationValue_ = 0;
  double progress_ = 0;
  double lastUpdate_ = 0;
  double totalTime_ = 0;
  double easingRate_ = 0;
  std::shared_ptr<platform::CADisplayLink> timer_;
  std::shared_ptr<QKLabelCounter> counter_;
};
