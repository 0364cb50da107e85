#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/graphics/Geometry.h"

namespace platform {

// The platform's weights.
namespace UIFontWeight {
inline constexpr CGFloat kUltraLight = -0.8;
inline constexpr CGFloat kThin = -0.6;
inline constexpr CGFloat kLight = -0.4;
inline constexpr CGFloat kRegular = 0;
inline constexpr CGFloat kMedium = 0.23;
inline constexpr CGFloat kSemibold = 0.3;
inline constexpr CGFloat kBold = 0.4;
inline constexpr CGFloat kHeavy = 0.56;
inline constexpr CGFloat kBlack = 0.62;
}  // namespace UIFontWeight

// An immutable font: a family, a weight, an italic flag and a size in points.
// Fonts are owned through std::shared_ptr<UIFont>; compare them with
// isEqual(), not by pointer. The system font is "WenQuanYi Micro Hei" (the
// same metrics on every machine); a named font whose family is not installed
// falls back to it. Metrics come from Pango at 72 dpi, so a point is a unit of
// drawing at any scale. Any thread.
class UIFont : public Object {
  QK_OBJECT(UIFont)

 private:
  struct Passkey {};

 public:
  static constexpr const char* kSystemFamily = "WenQuanYi Micro Hei";

  UIFont(Passkey,
         std::string fontName,
         std::string family,
         CGFloat weight,
         bool italic,
         CGFloat size);

  static std::shared_ptr<UIFont> systemFontOfSize(CGFloat size);
  static std::shared_ptr<UIFont> boldSystemFontOfSize(CGFloat size);
  static std::shared_ptr<UIFont> italicSystemFontOfSize(CGFloat size);
  static std::shared_ptr<UIFont> systemFontOfSize(CGFloat size, CGFloat weight);
  // "Family", "Family-Bold", "Family-Italic", "Family-BoldItalic", "Family-Medium"...:
  // the family before the dash, the style after it. Nothing for an empty name.
  static std::shared_ptr<UIFont> fontWithName(const std::string& name, CGFloat size);
  // 17 points, as labels start.
  static std::shared_ptr<UIFont> defaultFont();

  std::shared_ptr<UIFont> fontWithSize(CGFloat size) const;

  // The name it was made with; system fonts are named after their family, with
  // "-Bold", "-Medium" or "-Italic" for those styles.
  const std::string& fontName() const { return fontName_; }
  // The family actually used for drawing.
  const std::string& familyName() const { return family_; }
  CGFloat pointSize() const { return size_; }
  CGFloat weight() const { return weight_; }
  bool isBold() const { return weight_ >= UIFontWeight::kSemibold; }
  bool isItalic() const { return italic_; }

  CGFloat ascender() const;
  // Negative: below the baseline.
  CGFloat descender() const;
  // The distance between the baselines of two lines.
  CGFloat lineHeight() const;

  bool isEqual(const UIFont& other) const;
  // "<UIFont: 0x... font-family: \"...\"; font-weight: bold; font-style: normal;
  // font-size: 17.00pt>"
  std::string description() const override;

 private:
  struct Metrics {
    CGFloat ascender = 0;
    CGFloat descender = 0;
    CGFloat lineHeight = 0;
  };
  const Metrics& metrics() const;

  std::string fontName_;
  std::string family_;
  CGFloat weight_;
  bool italic_;
  CGFloat size_;
  mutable std::once_flag metricsOnce_;
  mutable Metrics metrics_;
};

using UIFontPtr = std::shared_ptr<UIFont>;

// Fonts as attribute values: equal when both are missing or both are equal.
bool fontsEqual(const std::shared_ptr<UIFont>& a, const std::shared_ptr<UIFont>& b);

}  // namespace platform
