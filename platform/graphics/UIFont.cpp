/*
 * Turns a size and either a weight or a font name into an immutable font, and measures it when its
 * metrics are first asked for. Name parsing and the check for an installed family happen at
 * creation, so the family stored is the one to draw with. The three metric accessors share one
 * cached measurement, taken from a Pango layout.
 */
#include "platform/graphics/UIFont.h"

#include <cstdio>
#include <utility>

#include "platform/graphics/TextEngine.h"

namespace platform {

namespace {

struct FontStyle {
  const char* name;
  CGFloat weight;
  bool italic;
};

// The style suffixes of font names ("Family-Bold").
constexpr FontStyle kStyles[] = {
    {"Regular", UIFontWeight::kRegular, false},   {"Italic", UIFontWeight::kRegular, true},
    {"Oblique", UIFontWeight::kRegular, true},    {"UltraLight", UIFontWeight::kUltraLight, false},
    {"Thin", UIFontWeight::kThin, false},         {"Light", UIFontWeight::kLight, false},
    {"Medium", UIFontWeight::kMedium, false},     {"Semibold", UIFontWeight::kSemibold, false},
    {"SemiBold", UIFontWeight::kSemibold, false}, {"Bold", UIFontWeight::kBold, false},
    {"BoldItalic", UIFontWeight::kBold, true},    {"BoldOblique", UIFontWeight::kBold, true},
    {"Heavy", UIFontWeight::kHeavy, false},       {"Black", UIFontWeight::kBlack, false},
};

// Thresholds are tested from the heaviest down, so heavy and black also read "bold", and thin and
// ultralight read "light". A weight strictly between light and medium reads "normal".
const char* weightName(CGFloat weight) {
  if (weight >= UIFontWeight::kBold) return "bold";
  if (weight >= UIFontWeight::kSemibold) return "semibold";
  if (weight >= UIFontWeight::kMedium) return "medium";
  if (weight <= UIFontWeight::kLight) return "light";
  return "normal";
}

}  // namespace

UIFont::UIFont(Passkey,
               std::string fontName,
               std::string family,
               CGFloat weight,
               bool italic,
               CGFloat size)
    : fontName_(std::move(fontName)),
      family_(std::move(family)),
      weight_(weight),
      italic_(italic),
      size_(size) {}

std::shared_ptr<UIFont> UIFont::systemFontOfSize(CGFloat size) {
  return systemFontOfSize(size, UIFontWeight::kRegular);
}

std::shared_ptr<UIFont> UIFont::boldSystemFontOfSize(CGFloat size) {
  return systemFontOfSize(size, UIFontWeight::kBold);
}

std::shared_ptr<UIFont> UIFont::italicSystemFontOfSize(CGFloat size) {
  return std::make_shared<UIFont>(Passkey{}, std::string(kSystemFamily) + "-Italic", kSystemFamily,
                                  UIFontWeight::kRegular, true, size);
}

std::shared_ptr<UIFont> UIFont::systemFontOfSize(CGFloat size, CGFloat weight) {
  // The name has fewer steps than the weight: semibold (0.3) is named "-Medium" and a light font
  // just gets the family name. The exact weight is still stored, so isEqual() tells such fonts
  // apart.
  std::string name = kSystemFamily;
  if (weight >= UIFontWeight::kBold) {
    name += "-Bold";
  } else if (weight >= UIFontWeight::kMedium) {
    name += "-Medium";
  }
  return std::make_shared<UIFont>(Passkey{}, std::move(name), kSystemFamily, weight, false, size);
}

std::shared_ptr<UIFont> UIFont::fontWithName(const std::string& name, CGFloat size) {
  if (name.empty()) return nullptr;
  std::string family = name;
  CGFloat weight = UIFontWeight::kRegular;
  bool italic = false;
  // The last dash splits the name, so "Odd-Name-Italic" gives "Odd-Name" and italic. A dash at the
  // very start is no split, as the family would be empty. If the suffix isn't in the table (the
  // match is case-sensitive), the whole name, dash included, stays the family.
  if (const auto dash = name.rfind('-'); dash != std::string::npos && dash > 0) {
    const std::string suffix = name.substr(dash + 1);
    for (const FontStyle& style : kStyles) {
      if (suffix == style.name) {
        family = name.substr(0, dash);
        weight = style.weight;
        italic = style.italic;
        break;
      }
    }
  }
  // Only the family is replaced; the requested name, weight and italic flag stay.
  if (!textengine::hasFamily(family)) family = kSystemFamily;
  return std::make_shared<UIFont>(Passkey{}, name, std::move(family), weight, italic, size);
}

std::shared_ptr<UIFont> UIFont::defaultFont() {
  return systemFontOfSize(17);
}

std::shared_ptr<UIFont> UIFont::fontWithSize(CGFloat size) const {
  // Reuses the family already resolved, without parsing or looking it up again; the new font
  // measures itself afresh.
  return std::make_shared<UIFont>(Passkey{}, fontName_, family_, weight_, italic_, size);
}

const UIFont::Metrics& UIFont::metrics() const {
  // A font may be shared between threads; call_once lets one of them measure while the others
  // wait, and later calls just read the result.
  std::call_once(metricsOnce_, [this] {
    // One line of a layout, so that a line of text is exactly lineHeight tall.
    textengine::LayoutPtr layout(pango_layout_new(textengine::measuringContext()));
    PangoFontDescription* description = textengine::newFontDescription(*this);
    pango_layout_set_font_description(layout.get(), description);
    // The layout keeps its own copy of the description, so this one can be freed at once.
    pango_font_description_free(description);
    pango_layout_set_text(layout.get(), "A", 1);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    // Pango measures in units of 1 / PANGO_SCALE point, hence the division.
    const CGFloat baseline =
        static_cast<CGFloat>(pango_layout_get_baseline(layout.get())) / PANGO_SCALE;
    metrics_.ascender = baseline;
    metrics_.lineHeight = static_cast<CGFloat>(logical.height) / PANGO_SCALE;
    metrics_.descender = baseline - metrics_.lineHeight;
  });
  return metrics_;
}

CGFloat UIFont::ascender() const {
  return metrics().ascender;
}

CGFloat UIFont::descender() const {
  return metrics().descender;
}

CGFloat UIFont::lineHeight() const {
  return metrics().lineHeight;
}

bool UIFont::isEqual(const UIFont& other) const {
  // The name counts too: two fonts that fell back to the system family from different names are
  // unequal even if they draw alike.
  return fontName_ == other.fontName_ && family_ == other.family_ && weight_ == other.weight_ &&
         italic_ == other.italic_ && size_ == other.size_;
}

std::string UIFont::description() const {
  char facts[64];
  std::snprintf(facts, sizeof facts, "; font-weight: %s; font-style: %s; font-size: %.2fpt",
                weightName(weight_), italic_ ? "italic" : "normal", size_);
  std::string base = Object::description();
  base.pop_back();  // the closing '>'
  return base + " font-family: \"" + family_ + "\"" + facts + ">";
}

bool fontsEqual(const std::shared_ptr<UIFont>& a, const std::shared_ptr<UIFont>& b) {
  // Past this line both pointers are set, so the dereference below is valid.
  if (!a || !b) return !a && !b;
  return a == b || a->isEqual(*b);
}

}  // namespace platform
