/*
 * Animates a number shown in a label and turns it into text. countFrom stores the range and the
 * duration, picks a curve and starts a display link; each tick calls updateValue, which adds the
 * elapsed time to progress_, and currentValue maps that through the curve to the number that
 * setTextValue shows. At the end the link is stopped first, then the last text is set and the
 * completion runs. A format is checked before it reaches snprintf.
 */
#include "ui/screens/QKCountingLabel.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <regex>
#include <utility>

namespace {

// Cubes in float and widens the result, so 0.1 gives a value near 0.001 that differs from the
// double cube in its last digits.
double counterCube(double t) {
  return static_cast<double>(std::pow(static_cast<float>(t), 3.0f));
}

// What a format asks of the value: nothing usable, a double or an integer.
enum class CountConversion { Invalid, Double, Integer };

// Exactly one conversion, flags, width and precision only (no '*', no
// length modifiers), the rest literal text or "%%".
CountConversion countConversionOf(const std::string& format) {
  CountConversion found = CountConversion::Invalid;
  int count = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    // "%%" prints a percent sign and takes no value, so both characters are skipped.
    if (i + 1 < format.size() && format[i + 1] == '%') {
      ++i;
      continue;
    }
    // Walks over flags, width and precision: in "%-8.2f" j passes "-", "8" and ".2" and stops at
    // "f". A '*' or a length letter stops the walk too and is then refused as a conversion.
    size_t j = i + 1;
    while (j < format.size() && std::string_view("-+ #0").find(format[j]) != std::string::npos) ++j;
    while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) ++j;
    if (j < format.size() && format[j] == '.') {
      ++j;
      while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) ++j;
    }
    // The text ended inside a conversion, as in "50%" or "%5".
    if (j >= format.size()) return CountConversion::Invalid;
    char c = format[j];
    if (c == 'd' || c == 'i') {
      found = CountConversion::Integer;
    } else if (std::string_view("fFeEgGaA").find(c) != std::string::npos) {
      found = CountConversion::Double;
    } else {
      return CountConversion::Invalid;
    }
    ++count;
    i = j;
  }
  // "no value" counts 0 and "%d %d" counts 2; both are refused.
  return count == 1 ? found : CountConversion::Invalid;
}

// The first call measures, the second writes. The extra byte takes the terminator and is cut off
// afterwards; a printf error gives an empty string. The value's type must match the conversion:
// long long for "ll" integers, double for the rest.
std::string printCount(const char* format, auto value) {
  int length = std::snprintf(nullptr, 0, format, value);
  if (length < 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, value);
  text.resize(static_cast<size_t>(length));
  return text;
}

}  // namespace

double QKLabelCounterLinear::update(double t) const {
  return t;
}

double QKLabelCounterEaseIn::update(double t) const {
  return counterCube(t);
}

double QKLabelCounterEaseOut::update(double t) const {
  // The ease-in curve turned around: t = 0.25 gives 1 - 0.75³ = 0.578125.
  return 1.0 - counterCube(1.0 - t);
}

double QKLabelCounterEaseInOut::update(double t) const {
  // Two half-size cubes that meet at t = 0.5: t = 0.25 gives 0.5 * 0.5³ = 0.0625, and t = 0.75
  // gives 0.5 * (2 - 0.5³) = 0.9375.
  double s = t * 2;
  if (s < 1) return 0.5 * counterCube(s);
  return 0.5 * (2.0 - counterCube(2.0 - s));
}

QKCountingLabel::~QKCountingLabel() {
  // The link's block would notice the missing label too, but not before its next tick.
  if (timer_) timer_->invalidate();
}

void QKCountingLabel::setFormat(std::optional<std::string> format) {
  format_ = std::move(format);
  setTextValue(currentValue());
}

void QKCountingLabel::countFrom(double startValue, double endValue) {
  // The default is stored, so animationDuration() reads 2.0 from then on.
  if (animationDuration_ == 0) animationDuration_ = 2.0;
  countFrom(startValue, endValue, animationDuration_);
}

void QKCountingLabel::countFrom(double startValue, double endValue, double duration) {
  startingValue_ = startValue;
  destinationValue_ = endValue;
  // Ends a running count without its completion; the block stays set and runs when the new count
  // ends.
  stopTimer();
  if (duration == 0) {
    setTextValue(endValue);
    runCompletionBlock();
    return;
  }
  easingRate_ = 3.0;
  progress_ = 0;
  totalTime_ = duration;
  // The first tick adds only the time since this moment.
  lastUpdate_ = platform::mainQueueSeconds();
  if (!format_) format_ = "%f";
  switch (method_) {
    case EaseInOut:
      counter_ = std::make_shared<QKLabelCounterEaseInOut>();
      break;
    case EaseIn:
      counter_ = std::make_shared<QKLabelCounterEaseIn>();
      break;
    case EaseOut:
      counter_ = std::make_shared<QKLabelCounterEaseOut>();
      break;
    case Linear:
      counter_ = std::make_shared<QKLabelCounterLinear>();
      break;
    // An unknown method keeps the curve of the previous count. With no curve at all the value
    // rests at the start until the time is up.
    default:
      break;
  }
  // The link holds the label weakly: a label that goes away stops counting.
  std::weak_ptr<QKCountingLabel> weak = sharedAs<QKCountingLabel>();
  timer_ = platform::CADisplayLink::displayLinkWithBlock([weak](platform::CADisplayLink& link) {
    if (auto self = weak.lock()) {
      self->updateValue();
    } else {
      link.invalidate();
    }
  });
  timer_->setFrameInterval(2);
  timer_->addToRunLoop();
}

void QKCountingLabel::countFromCurrentValueTo(double endValue) {
  countFrom(currentValue(), endValue);
}

void QKCountingLabel::countFromCurrentValueTo(double endValue, double duration) {
  countFrom(currentValue(), endValue, duration);
}

void QKCountingLabel::countFromZeroTo(double endValue) {
  countFrom(0, endValue);
}

void QKCountingLabel::countFromZeroTo(double endValue, double duration) {
  countFrom(0, endValue, duration);
}

double QKCountingLabel::currentValue() const {
  // Also taken before the first count, when both are 0, which keeps the division below from being
  // 0 / 0.
  if (progress_ >= totalTime_) return destinationValue_;
  double fraction = progress_ / totalTime_;
  double eased = counter_ ? counter_->update(fraction) : 0;
  return startingValue_ + eased * (destinationValue_ - startingValue_);
}

void QKCountingLabel::updateValue() {
  double now = platform::mainQueueSeconds();
  // Adds measured time, not a fixed step, so a late refresh catches up.
  progress_ += now - lastUpdate_;
  lastUpdate_ = now;
  if (progress_ >= totalTime_) {
    // Stopped before the completion runs: that block may start a new count, whose link must not be
    // the one invalidated here.
    stopTimer();
    // The clamp makes the equality test below hold and lets currentValue return the exact
    // destination.
    progress_ = totalTime_;
  }
  setTextValue(currentValue());
  if (progress_ == totalTime_) runCompletionBlock();
}

std::string QKCountingLabel::textForValue(const std::optional<std::string>& format, double value) {
  std::string chosen = format.value_or("%f");
  CountConversion conversion = countConversionOf(chosen);
  if (conversion == CountConversion::Invalid) {
    chosen = "%f";
    conversion = CountConversion::Double;
  }
  if (conversion == CountConversion::Integer) {
    // Truncated, as an integer conversion of the value would; out of range
    // values saturate rather than overflow.
    double truncated = std::trunc(value);
    // Stays 0 for NaN and infinity, which have no integer value to convert.
    long long integer = 0;
    if (std::isfinite(truncated)) {
      // The limits lie just below 2⁶³, about 9.223e18, so the cast stays in range; 1e300 shows as
      // 9223372036854775807.
      integer = truncated >= 9.2e18    ? INT64_MAX
                : truncated <= -9.2e18 ? INT64_MIN
                                       : static_cast<long long>(truncated);
    }
    // Adds the length that a long long argument needs: "%5i" becomes "%5lli", and -3.7 prints as "
    // -3".
    std::string wide = std::regex_replace(chosen, std::regex("%([-+ #0-9.]*)([di])"), "%$1ll$2");
    return printCount(wide.c_str(), integer);
  }
  return printCount(chosen.c_str(), value);
}

void QKCountingLabel::setTextValue(double value) {
  // The attributed block wins over the plain one; the format counts only when neither is set.
  if (attributedFormatBlock_) {
    setAttributedText(attributedFormatBlock_(value));
  } else if (formatBlock_) {
    setText(formatBlock_(value));
  } else {
    setText(textForValue(format_, value));
  }
}

void QKCountingLabel::runCompletionBlock() {
  if (!completionBlock_) return;
  // Taken out before it runs, so it can set a new completion or start another count without being
  // run twice or wiping the new block.
  auto block = std::move(completionBlock_);
  completionBlock_ = nullptr;
  block();
}

void QKCountingLabel::stopTimer() {
  if (!timer_) return;
  // timer_ is already empty when the link is invalidated, and the local reference keeps the link
  // alive through the call.
  auto timer = std::move(timer_);
  timer->invalidate();
}
