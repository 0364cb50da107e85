/*
 * Holds the settings of a progress bar and the drawing that turns them into a picture. The setters
 * store values without checking them, and drawRect deals with out-of-range ones when it reads
 * them. Progress and the indeterminate mode are kept apart, so switching the mode leaves the
 * progress value untouched.
 */
#pragma once

#include <optional>
#include <vector>

#include "platform/graphics/UIColor.h"
#include "platform/ui/UIView.h"

namespace platform {

// The ready-made striped progress bar: a track, a fill of one colour (or a
// blend of several), stripes across the fill, an indeterminate mode that
// fills the bar with moving stripes, and an optional percentage text.
// Animated changes take their end state at once. Main thread only.
class StripedProgressBar : public UIView {
  QK_OBJECT(StripedProgressBar)

 public:
  enum class Type : long { rounded = 0, flat = 1 };
  // The side the top of a stripe leans to, as seen from its foot; vertical stripes do not lean.
  enum class StripesOrientation : long { right = 0, vertical = 1, left = 2 };
  enum class IndicatorTextDisplayMode : long { none = 0, progress = 1 };

  StripedProgressBar();

  double progress() const { return progress_; }
  void setProgress(double progress, bool animated);
  // Forwards to the two-argument overload, so both forms store the value in one place.
  void setProgress(double progress) { setProgress(progress, false); }

  Type type() const { return type_; }
  void setType(Type type) { type_ = type; }
  const UIColor& trackTintColor() const { return trackTint_; }
  void setTrackTintColor(const UIColor& colour) { trackTint_ = colour; }
  const std::vector<UIColor>& progressTintColors() const { return progressTints_; }
  // With an empty list the fill is drawn in the track's colour.
  void setProgressTintColors(std::vector<UIColor> colours) { progressTints_ = std::move(colours); }
  // Replaces the whole list, not just its first colour.
  void setProgressTintColor(const UIColor& colour) { setProgressTintColors({colour}); }
  const UIColor& stripesColor() const { return stripesColor_; }
  void setStripesColor(const UIColor& colour) { stripesColor_ = colour; }
  CGFloat stripesWidth() const { return stripesWidth_; }
  // This is also the width of the gaps, so 7 repeats every 14 points. At 0 or less no stripes are
  // drawn, which also keeps the drawing loop from running with a step that never advances.
  void setStripesWidth(CGFloat width) { stripesWidth_ = width; }
  StripesOrientation stripesOrientation() const { return stripesOrientation_; }
  void setStripesOrientation(StripesOrientation o) { stripesOrientation_ = o; }
  bool stripesAnimated() const { return stripesAnimated_; }
  void setStripesAnimated(bool animated) { stripesAnimated_ = animated; }
  bool hideStripes() const { return hideStripes_; }
  void setHideStripes(bool hide) { hideStripes_ = hide; }
  bool hideTrack() const { return hideTrack_; }
  // Without the track, the part beyond the fill shows what lies behind the bar, as the constructor
  // makes the background clear.
  void setHideTrack(bool hide) { hideTrack_ = hide; }
  bool hideGloss() const { return hideGloss_; }
  void setHideGloss(bool hide) { hideGloss_ = hide; }
  CGFloat progressBarCornerRadius() const { return cornerRadius_; }
  void setProgressBarCornerRadius(CGFloat radius) { cornerRadius_ = radius; }
  bool isIndeterminate() const { return indeterminate_; }
  // While set, the bar is drawn full whatever the progress; once cleared, the stored progress
  // decides the width again.
  void setIndeterminate(bool indeterminate) { indeterminate_ = indeterminate; }
  IndicatorTextDisplayMode indicatorTextDisplayMode() const { return textMode_; }
  void setIndicatorTextDisplayMode(IndicatorTextDisplayMode mode) { textMode_ = mode; }

  // Ignores the rectangle passed in and draws the whole bounds. Without a current graphics
  // context, or with empty bounds, it draws nothing.
  void drawRect(const CGRect& rect) const override;

 private:
  double progress_ = 0;
  Type type_ = Type::rounded;
  UIColor trackTint_ = UIColor::colorWithRed(215 / 255.0, 215 / 255.0, 215 / 255.0, 1);
  std::vector<UIColor> progressTints_{UIColor::colorWithRed(44 / 255.0, 125 / 255.0, 241 / 255.0, 1)};
  // Mostly transparent, so the fill's colour shows through the stripes.
  UIColor stripesColor_ = UIColor::colorWithRed(1, 1, 1, 0.28);
  CGFloat stripesWidth_ = 7;
  StripesOrientation stripesOrientation_ = StripesOrientation::right;
  bool stripesAnimated_ = true;
  bool hideStripes_ = false;
  bool hideTrack_ = false;
  bool hideGloss_ = false;
  CGFloat cornerRadius_ = 0;
  bool indeterminate_ = false;
  IndicatorTextDisplayMode textMode_ = IndicatorTextDisplayMode::none;
};

}  // namespace platform
