/*
 * Measures attributed text by laying it out in a label that is never shown, and builds a tip in a
 * fixed style. Text that is not empty goes through qk_measureInLabel, which sets up the label and
 * asks it for the text's rectangle; the width and height functions each take one side of that
 * result. The labels are kept and changed by each measurement, so two measurements must not use
 * the same one at once: the guard on the statics covers making a label, not using it.
 */
#include "foundation/ui/QKAttributedStringHelper.h"

#include <algorithm>
#include <cstdint>

#include "platform/graphics/UIColor.h"
#include "platform/ui/UILabel.h"

using platform::CGFloat;
using platform::CGRect;
using platform::CGSize;
using platform::NSAttributedString;
using platform::UIFont;
using platform::UILabel;

namespace {

// Made on first use, under the guard of a function's static.
UILabel& plainMeasuringLabel() {
  static const std::shared_ptr<UILabel> label = std::make_shared<UILabel>();
  return *label;
}

// Apart from the plain label because a font stays set from one call to the next, and would
// otherwise change the measurements made without one.
UILabel& fontMeasuringLabel() {
  static const std::shared_ptr<UILabel> label = std::make_shared<UILabel>();
  return *label;
}

CGSize measure(UILabel& label,
               const NSAttributedString& text,
               CGSize size,
               const std::shared_ptr<UIFont>* font,
               unsigned long numberOfLines) {
  // Empty text measures 0 by 0, whatever the size, font or line limit, and leaves the label
  // untouched.
  if (text.length() == 0) return {};
  return qk_measureInLabel(
      label, size, font, [&](UILabel& measuring) { measuring.setAttributedText(text.copy()); },
      numberOfLines);
}

}  // namespace

CGSize qk_measureInLabel(UILabel& label,
                         CGSize size,
                         const std::shared_ptr<UIFont>* font,
                         const std::function<void(UILabel&)>& setText,
                         unsigned long numberOfLines) {
  label.setFrame({label.frame().origin, size});
  // The font goes in before the text: UILabel applies a font set later to the whole attributed
  // text, which would override the text's own fonts. A null pointer here means that the label
  // keeps the font it has.
  if (font) label.setFont(*font);
  setText(label);
  // Capped before it is narrowed to int: a caller's ULONG_MAX becomes INT32_MAX, where a plain
  // cast would usually give -1. A 0 passes through and means no limit to UILabel.
  const int lines = static_cast<int>(std::min<unsigned long>(numberOfLines, INT32_MAX));
  label.setNumberOfLines(lines);
  CGRect rect = label.textRectForBounds(label.bounds(), lines);
  // A negative side is returned as 0, so a width of -3 never reaches a caller's layout.
  return {std::max<CGFloat>(rect.width(), 0), std::max<CGFloat>(rect.height(), 0)};
}

CGSize qk_sizeConstrainedToSize(const NSAttributedString& text,
                                CGSize size,
                                unsigned long numberOfLines) {
  return measure(plainMeasuringLabel(), text, size, nullptr, numberOfLines);
}

CGFloat qk_widthConstrainedToSize(const NSAttributedString& text,
                                  CGSize size,
                                  unsigned long numberOfLines) {
  // Does the full measurement and drops the height, so a caller that needs both sides saves a
  // layout by asking for the size.
  return qk_sizeConstrainedToSize(text, size, numberOfLines).width;
}

CGFloat qk_heightConstrainedToSize(const NSAttributedString& text,
                                   CGSize size,
                                   unsigned long numberOfLines) {
  return qk_sizeConstrainedToSize(text, size, numberOfLines).height;
}

CGSize qk_sizeConstrainedToSize(const NSAttributedString& text,
                                CGSize size,
                                const std::shared_ptr<UIFont>& font,
                                unsigned long numberOfLines) {
  return measure(fontMeasuringLabel(), text, size, &font, numberOfLines);
}

CGFloat qk_widthConstrainedToSize(const NSAttributedString& text,
                                  CGSize size,
                                  const std::shared_ptr<UIFont>& font,
                                  unsigned long numberOfLines) {
  return qk_sizeConstrainedToSize(text, size, font, numberOfLines).width;
}

CGFloat qk_heightConstrainedToSize(const NSAttributedString& text,
                                   CGSize size,
                                   const std::shared_ptr<UIFont>& font,
                                   unsigned long numberOfLines) {
  return qk_sizeConstrainedToSize(text, size, font, numberOfLines).height;
}

std::shared_ptr<NSAttributedString> qk_noDataStyleTipWithString(const std::string& text) {
  auto tip = platform::NSMutableAttributedString::make(text);
  platform::NSAttributes style;
  // The channels are scaled from 0-255 to 0-1: 27 / 255.0 is about 0.106. Without the .0 the
  // integer division would give 0 for each of them.
  style.foregroundColor = platform::UIColor::colorWithRed(27 / 255.0, 39 / 255.0, 51 / 255.0, 1);
  style.font = UIFont::systemFontOfSize(16);
  // The range uses the tip's own length, since text.size() counts bytes and is larger once the
  // text has characters outside ASCII.
  tip->addAttributes(style, {0, tip->length()});
  return tip->copy();
}
