#include "platform/graphics/TextEngine.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "platform/foundation/ASCIIText.h"
#include "platform/graphics/UIImage.h"

namespace platform::textengine {

namespace {

// Wider than any text; beyond it Pango's integer units would overflow.
constexpr CGFloat kUnbounded = 1e6;

int units(CGFloat points) {
  return static_cast<int>(std::lround(points * PANGO_SCALE));
}

CGFloat points(int units) {
  return static_cast<CGFloat>(units) / PANGO_SCALE;
}

void configure(PangoContext* context) {
  pango_cairo_context_set_resolution(context, 72);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context, FALSE);
}

struct ThreadFonts {
  PangoFontMap* map = pango_cairo_font_map_new();
  PangoContext* context = nullptr;

  ThreadFonts() {
    context = pango_font_map_create_context(map);
    configure(context);
  }
  ~ThreadFonts() {
    g_object_unref(context);
    g_object_unref(map);
  }
};

ThreadFonts& threadFonts() {
  thread_local ThreadFonts fonts;
  return fonts;
}

PangoWeight pangoWeight(CGFloat weight) {
  if (weight <= -0.7) return PANGO_WEIGHT_ULTRALIGHT;
  if (weight <= -0.5) return PANGO_WEIGHT_THIN;
  if (weight <= -0.2) return PANGO_WEIGHT_LIGHT;
  if (weight < 0.2) return PANGO_WEIGHT_NORMAL;
  if (weight < 0.3) return PANGO_WEIGHT_MEDIUM;
  if (weight < 0.4) return PANGO_WEIGHT_SEMIBOLD;
  if (weight < 0.5) return PANGO_WEIGHT_BOLD;
  if (weight < 0.6) return PANGO_WEIGHT_ULTRABOLD;
  return PANGO_WEIGHT_HEAVY;
}

guint16 channel(CGFloat component) {
  return static_cast<guint16>(std::lround(component * 65535));
}

void insert(PangoAttrList* list, PangoAttribute* attribute, guint start, guint end) {
  attribute->start_index = start;
  attribute->end_index = end;
  pango_attr_list_insert(list, attribute);
}

using AttachmentRef = std::shared_ptr<NSTextAttachment>;

gpointer copyAttachment(gconstpointer data) {
  return new AttachmentRef(*static_cast<const AttachmentRef*>(data));
}

void releaseAttachment(gpointer data) {
  delete static_cast<AttachmentRef*>(data);
}

// An attachment takes its bounds in the line: Pango's shape rectangles are
// relative to the baseline with y growing downwards.
PangoAttribute* newAttachmentShape(const AttachmentRef& attachment) {
  const CGRect b = attachment->layoutBounds();
  PangoRectangle rect{units(b.minX()), -units(b.minY() + b.height()), units(b.width()),
                      units(b.height())};
  return pango_attr_shape_new_with_data(&rect, &rect, new AttachmentRef(attachment), copyAttachment,
                                        releaseAttachment);
}

void drawAttachment(cairo_t* cr, PangoAttrShape* shape, gboolean doPath, gpointer) {
  if (doPath || !shape->data) return;
  const AttachmentRef& attachment = *static_cast<const AttachmentRef*>(shape->data);
  if (!attachment->image || !attachment->image->cgImage()) return;
  double x = 0;
  double y = 0;
  cairo_get_current_point(cr, &x, &y);
  const double left = x + points(shape->logical_rect.x);
  const double top = y + points(shape->logical_rect.y);
  const double width = points(shape->logical_rect.width);
  const double height = points(shape->logical_rect.height);
  cairo_surface_t* surface = attachment->image->cgImage()->surface();
  const int pixelsWide = cairo_image_surface_get_width(surface);
  const int pixelsHigh = cairo_image_surface_get_height(surface);
  if (pixelsWide <= 0 || pixelsHigh <= 0 || width <= 0 || height <= 0) return;
  cairo_save(cr);
  cairo_rectangle(cr, left, top, width, height);
  cairo_clip(cr);
  cairo_translate(cr, left, top);
  cairo_scale(cr, width / pixelsWide, height / pixelsHigh);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

PangoAttrList* attributeList(const NSAttributedString& text) {
  PangoAttrList* list = pango_attr_list_new();
  // The runs come in order, so each offset scans on from the last.
  size_t units = 0;
  size_t at = 0;
  for (const auto& run : text.runs()) {
    const auto start = static_cast<guint>(text.byteOffsetOfIndex(run.range.location, units, at));
    const auto end = static_cast<guint>(text.byteOffsetOfIndex(run.range.end(), units, at));
    const NSAttributes& a = run.attributes;
    if (a.font) {
      PangoFontDescription* description = newFontDescription(*a.font);
      insert(list, pango_attr_font_desc_new(description), start, end);
      pango_font_description_free(description);
    }
    if (a.foregroundColor) {
      const UIColor& c = *a.foregroundColor;
      insert(list,
             pango_attr_foreground_new(channel(c.red()), channel(c.green()), channel(c.blue())),
             start, end);
      insert(list, pango_attr_foreground_alpha_new(std::max<guint16>(channel(c.alpha()), 1)), start,
             end);
    }
    if (a.backgroundColor && a.backgroundColor->alpha() > 0) {
      const UIColor& c = *a.backgroundColor;
      insert(list,
             pango_attr_background_new(channel(c.red()), channel(c.green()), channel(c.blue())),
             start, end);
      insert(list, pango_attr_background_alpha_new(channel(c.alpha())), start, end);
    }
    if (a.underlineStyle && *a.underlineStyle != 0) {
      insert(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
    }
    if (a.attachment) insert(list, newAttachmentShape(a.attachment), start, end);
  }
  return list;
}

PangoEllipsizeMode ellipsisOf(NSLineBreakMode mode) {
  switch (mode) {
    case NSLineBreakMode::kByTruncatingHead:
      return PANGO_ELLIPSIZE_START;
    case NSLineBreakMode::kByTruncatingMiddle:
      return PANGO_ELLIPSIZE_MIDDLE;
    case NSLineBreakMode::kByTruncatingTail:
      return PANGO_ELLIPSIZE_END;
    default:
      return PANGO_ELLIPSIZE_NONE;
  }
}

// The bottoms of the lines, in Pango units from the layout's top.
std::vector<int> lineBottoms(PangoLayout* layout) {
  std::vector<int> bottoms;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    bottoms.push_back(logical.y + logical.height);
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  return bottoms;
}

}  // namespace

PangoContext* measuringContext() {
  return threadFonts().context;
}

ContextPtr drawingContext(cairo_t* cr) {
  ContextPtr context(pango_font_map_create_context(threadFonts().map));
  configure(context.get());
  pango_cairo_context_set_shape_renderer(context.get(), drawAttachment, nullptr, nullptr);
  pango_cairo_update_context(cr, context.get());
  return context;
}

bool hasFamily(const std::string& family) {
  static const std::set<std::string>* families = [] {
    auto* names = new std::set<std::string>();
    PangoFontFamily** list = nullptr;
    int count = 0;
    pango_font_map_list_families(threadFonts().map, &list, &count);
    for (int i = 0; i < count; ++i)
      names->insert(asciiLowercase(pango_font_family_get_name(list[i])));
    g_free(list);
    return names;
  }();
  return families->count(asciiLowercase(family)) > 0;
}

PangoFontDescription* newFontDescription(const UIFont& font) {
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, font.familyName().c_str());
  pango_font_description_set_weight(description, pangoWeight(font.weight()));
  pango_font_description_set_style(description,
                                   font.isItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(description,
                                           std::max(font.pointSize(), 0.0) * PANGO_SCALE);
  return description;
}

Layout makeLayout(PangoContext* context,
                  const NSAttributedString& input,
                  CGFloat width,
                  Wrapping wrapping,
                  LineLimit limit) {
  // Pango takes valid UTF-8 only. The bad bytes are replaced by the rule the
  // text counts its units by, not by glib's (which makes an overlong form or a
  // surrogate two or three characters), so the runs keep their characters.
  std::shared_ptr<NSMutableAttributedString> cleaned;
  if (!g_utf8_validate(input.string().data(), static_cast<gssize>(input.string().size()),
                       nullptr)) {
    cleaned = NSMutableAttributedString::make(replacingMalformedUTF8(input.string()));
    for (const auto& run : input.runs()) cleaned->setAttributes(run.attributes, run.range);
  }
  const NSAttributedString& text = cleaned ? *cleaned : input;
  LayoutPtr layout(pango_layout_new(context));
  PangoFontDescription* base = newFontDescription(*UIFont::defaultFont());
  pango_layout_set_font_description(layout.get(), base);
  pango_font_description_free(base);
  pango_layout_set_text(layout.get(), text.string().data(), static_cast<int>(text.string().size()));
  PangoAttrList* attributes = attributeList(text);
  pango_layout_set_attributes(layout.get(), attributes);
  pango_attr_list_unref(attributes);

  // Pango lays out a whole text by one style: the first paragraph's.
  const NSParagraphStyle style =
      text.length() > 0 ? text.attributesAtIndex(0).paragraphStyle.value_or(NSParagraphStyle{})
                        : NSParagraphStyle{};
  switch (style.alignment) {
    case NSTextAlignment::kCenter:
      pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER);
      break;
    case NSTextAlignment::kRight:
      pango_layout_set_alignment(layout.get(), PANGO_ALIGN_RIGHT);
      break;
    case NSTextAlignment::kJustified:
      pango_layout_set_justify(layout.get(), TRUE);
      [[fallthrough]];
    default:
      pango_layout_set_alignment(layout.get(), PANGO_ALIGN_LEFT);
  }
  if (style.lineSpacing > 0) pango_layout_set_spacing(layout.get(), units(style.lineSpacing));

  const bool bounded = width >= 0 && width < kUnbounded;
  const PangoEllipsizeMode ellipsis = ellipsisOf(style.lineBreakMode);
  const bool singleLines =
      wrapping == Wrapping::kDrawing &&
      (ellipsis != PANGO_ELLIPSIZE_NONE || style.lineBreakMode == NSLineBreakMode::kByClipping);
  pango_layout_set_wrap(layout.get(), style.lineBreakMode == NSLineBreakMode::kByCharWrapping
                                          ? PANGO_WRAP_CHAR
                                          : PANGO_WRAP_WORD_CHAR);
  if (bounded) {
    if (singleLines) {
      // Each paragraph one line: ellipsized to the width, or clipped (laid out
      // unbounded and cut by the measure).
      if (ellipsis != PANGO_ELLIPSIZE_NONE) {
        pango_layout_set_width(layout.get(), units(width));
        pango_layout_set_ellipsize(layout.get(), ellipsis);
      }
    } else {
      pango_layout_set_width(layout.get(), units(width));
    }
  }

  std::vector<int> bottoms = lineBottoms(layout.get());
  size_t shown = bottoms.size();
  if (limit.lines > 0) shown = std::min(shown, static_cast<size_t>(limit.lines));
  if (limit.height >= 0) {
    const int height = units(limit.height) + 1;
    size_t fitting = 0;
    while (fitting < bottoms.size() && bottoms[fitting] <= height) ++fitting;
    shown = std::min(shown, std::max<size_t>(fitting, 1));
  }
  if (shown < bottoms.size()) {
    PangoEllipsizeMode cut = ellipsis;
    if (cut == PANGO_ELLIPSIZE_NONE && limit.truncateTail &&
        style.lineBreakMode != NSLineBreakMode::kByClipping) {
      cut = PANGO_ELLIPSIZE_END;
    }
    if (cut != PANGO_ELLIPSIZE_NONE && bounded) {
      pango_layout_set_ellipsize(layout.get(), cut);
      if (text.string().find_first_of("\n\r") == std::string::npos) {
        // One paragraph: Pango ellipsizes its last line of the count. (By a
        // height, Pango guesses the line height from the context's metrics,
        // which a scaled drawing context reports smaller: the cut then fell
        // a line too late, below the clip, and no ellipsis showed.)
        pango_layout_set_height(layout.get(), -static_cast<int>(shown));
      } else {
        // Pango keeps the lines that fit in a height and ellipsizes the
        // last; half of the next line's height keeps it out whatever
        // rounding does.
        const int next = bottoms[shown] - bottoms[shown - 1];
        pango_layout_set_height(layout.get(), bottoms[shown - 1] + next / 2);
      }
      shown = std::min(shown, static_cast<size_t>(pango_layout_get_line_count(layout.get())));
    }
  }
  Layout result{std::move(layout), static_cast<int>(shown)};
  if (singleLines && bounded && ellipsis == PANGO_ELLIPSIZE_NONE) {
    // Clipped lines: the measure cuts them at the width.
    result.clipWidth = width;
  }
  return result;
}

CGSize layoutSize(const Layout& layout) {
  if (layout.lines <= 0) return {};
  int width = 0;
  int bottom = 0;
  int line = 0;
  PangoLayoutIter* iter = pango_layout_get_iter(layout.layout.get());
  do {
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    width = std::max(width, logical.width);
    bottom = logical.y + logical.height;
  } while (++line < layout.lines && pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  CGFloat w = points(width);
  if (layout.clipWidth >= 0) w = std::min(w, layout.clipWidth);
  return {w, points(bottom)};
}

}  // namespace platform::textengine

// GCC tells an AddressSanitizer build by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define QK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QK_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(QK_ADDRESS_SANITIZER)
// Fontconfig loses a few blocks while it parses its configuration, once per
// process, out of our reach; without this every program that measures text
// would fail the leak check. The same goes for the D-Bus connection SDL's
// window opens (its input method and screen-saver calls), GTK's start for the
// file chooser, whose blocks are known only as GLib's (GLib keeps no frame
// pointers), libxml2's per-thread state of a worker thread that ends as the
// process does (its destructor runs only at a thread's own exit), and the web
// engine's script engine, which keeps its heap's blocks for the process's life.
// One list for the process: the sanitizer reads only one.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libgtk-3.so\nleak:libgdk-3.so\nleak:libglib-2.0.so\n"
         "leak:xmlGetGlobalState\nleak:libjavascriptcoregtk-4.1.so\nleak:libwebkit2gtk-4.1.so\n";
}
#endif
