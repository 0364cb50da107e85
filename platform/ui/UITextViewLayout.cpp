/*
 * Lays out a text paragraph by paragraph with Pango and keeps the results, so that scrolling and
 * editing measure just what they need. split cuts the text at line feeds and estimates the
 * heights; layOut replaces an estimate with a measured height once a paragraph is needed. tops_
 * holds running sums of those heights, valid below dirtyFrom_, and a changed height lowers that
 * mark. Positions are kept in bytes, for the string and Pango, and in UTF-16 units, for ranges.
 * The text is passed in by the caller, who must report its changes through reset or replaced
 * before asking for anything else.
 */
#include "platform/ui/UITextViewLayout.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/graphics/UIGraphics.h"

namespace platform {

namespace {

using FontOptionsPtr =
    std::unique_ptr<cairo_font_options_t, decltype(&cairo_font_options_destroy)>;

}  // namespace

// A Pango context together with the inputs it was made for, kept so that useSettingsOf can tell
// whether a drawing still matches.
struct UITextViewLayout::Settings {
  textengine::ContextPtr context;
  double linear[4] = {};
  FontOptionsPtr fontOptions{nullptr, &cairo_font_options_destroy};
};

UITextViewLayout::UITextViewLayout() = default;
UITextViewLayout::~UITextViewLayout() = default;

// Covers the bytes from up to to, where start is the UTF-16 index of from, and returns at least
// one paragraph. "ab\n" gives two, the second one empty. lastBroken says whether a line feed
// follows at to, which this scan does not reach.
std::vector<UITextViewLayout::Paragraph> UITextViewLayout::split(const std::string& text,
                                                                 size_t from,
                                                                 size_t to,
                                                                 size_t start,
                                                                 bool lastBroken) const {
  std::vector<Paragraph> out;
  Paragraph current;
  current.byte = from;
  current.start = start;
  for (size_t at = from; at < to;) {
    const char c = text[at];
    if (c == '\n') {
      // Neither bytes nor length counts the line feed; broken records it. Code that needs the
      // whole paragraph adds 1, as the next start does below.
      current.bytes = at - current.byte;
      current.broken = true;
      current.height = estimate(current);
      const size_t next = current.start + current.length + 1;
      out.push_back(std::move(current));
      current = Paragraph{};
      current.byte = at + 1;
      current.start = next;
      ++at;
      continue;
    }
    if (static_cast<unsigned char>(c) < 0x80) {
      ++current.narrow;
      ++current.length;
      ++at;
      continue;
    }
    const size_t length = utf8SequenceLength(text, at);
    ++current.wide;
    // A four-byte sequence lies outside the basic plane and takes a surrogate pair, so it counts
    // as two units.
    current.length += length == 4 ? 2 : 1;
    at += length;
  }
  current.bytes = to - current.byte;
  current.broken = lastBroken;
  current.height = estimate(current);
  out.push_back(std::move(current));
  return out;
}

CGFloat UITextViewLayout::estimate(const Paragraph& paragraph) const {
  // Latin letters are about half an em wide, the others (Chinese) about one.
  const CGFloat advance = (0.5 * paragraph.narrow + paragraph.wide) * fontSize_;
  // 100 Latin letters at size 16 advance about 800 points, which makes 3 lines at a width of 300.
  // An empty paragraph still takes one line, and so does any paragraph while the width is 0, which
  // also avoids the division.
  const CGFloat lines = width_ > 0 ? std::max<CGFloat>(1, std::ceil(advance / width_)) : 1;
  return lines * lineHeight_;
}

void UITextViewLayout::reset(const NSAttributedString& text) {
  paragraphs_ = split(text.string(), 0, text.string().size(), 0, false);
  // One entry more than there are paragraphs: the first is 0 and the last is the total height.
  // Entry 0 does not depend on a height, so recomputing starts at 1.
  tops_.assign(paragraphs_.size() + 1, 0);
  dirtyFrom_ = 1;
}

// Expects the text after the edit but the range from before it, since paragraphs_ still holds the
// old offsets. Only the paragraphs touched are split again.
void UITextViewLayout::replaced(const NSAttributedString& text,
                                NSRange range,
                                long byteDelta,
                                long unitDelta) {
  auto startsAfter = [&](size_t location) {
    return std::upper_bound(paragraphs_.begin(), paragraphs_.end(), location,
                            [](size_t at, const Paragraph& p) { return at < p.start; });
  };
  // The paragraphs holding the range's ends, the second one's line feed
  // included: deleting a line feed joins its paragraph to the next.
  const size_t first = static_cast<size_t>(startsAfter(range.location) - paragraphs_.begin()) - 1;
  // In "ab\ncd" the paragraphs start at 0 and 3. Deleting the line feed, {2, 1}, gives first 0 and
  // last 1, so both are replaced by the one paragraph "abcd".
  const size_t last = static_cast<size_t>(startsAfter(range.end()) - paragraphs_.begin()) - 1;
  // Both refer into paragraphs_, so what is needed from them has to be read before the erase
  // below.
  const Paragraph& head = paragraphs_[first];
  const Paragraph& tail = paragraphs_[last];
  // The tail's old end moved by the change in bytes is its end in the new text. Its line feed lies
  // beyond that, which is why split is handed tail.broken.
  const size_t to =
      static_cast<size_t>(static_cast<long>(tail.byte + tail.bytes) + byteDelta);
  std::vector<Paragraph> made = split(text.string(), head.byte, to, head.start, tail.broken);
  // The edited paragraph keeps its height until it shows again, so that
  // what is below it does not move before then.
  made.front().height = head.height;
  // The new paragraphs have no layout and will be measured in any case. This mark decides whether
  // their growth may move the scroll offset: pieces of a measured paragraph do not move it.
  for (auto& paragraph : made) paragraph.estimated = head.estimated;
  // Paragraphs below the edit keep their layouts and heights; their offsets alone move.
  for (size_t i = last + 1; i < paragraphs_.size(); ++i) {
    paragraphs_[i].byte = static_cast<size_t>(static_cast<long>(paragraphs_[i].byte) + byteDelta);
    paragraphs_[i].start =
        static_cast<size_t>(static_cast<long>(paragraphs_[i].start) + unitDelta);
  }
  const auto at = paragraphs_.erase(paragraphs_.begin() + static_cast<long>(first),
                                    paragraphs_.begin() + static_cast<long>(last) + 1);
  paragraphs_.insert(at, std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
  tops_.resize(paragraphs_.size() + 1);
  // The tops up to first depend on heights above the edit and stay valid. The minimum keeps an
  // earlier mark that lies further up.
  dirtyFrom_ = std::min(dirtyFrom_, first + 1);
}

void UITextViewLayout::invalidate() {
  // The heights stay, so positions hold until each paragraph is measured again.
  dropLayouts(false);
}

void UITextViewLayout::setGeometry(CGFloat width, CGFloat lineHeight, CGFloat fontSize) {
  if (width == width_ && lineHeight == lineHeight_ && fontSize == fontSize_) return;
  width_ = width;
  lineHeight_ = lineHeight;
  fontSize_ = fontSize;
  // Heights measured for another width or font size say little now, so they all go back to
  // estimates.
  dropLayouts(true);
}

void UITextViewLayout::dropLayouts(bool estimateAgain) {
  for (auto& paragraph : paragraphs_) {
    paragraph.layout.reset();
    if (estimateAgain) {
      paragraph.height = estimate(paragraph);
      paragraph.estimated = true;
    }
  }
  dirtyFrom_ = 1;
}

void UITextViewLayout::heightChanged(size_t index) {
  // A height moves the tops after its paragraph, not the paragraph's own.
  dirtyFrom_ = std::min(dirtyFrom_, index + 1);
}

void UITextViewLayout::updateTops() {
  // Heights of 20, 40 and 20 give the tops 0, 20, 60 and 80.
  for (size_t i = dirtyFrom_; i <= paragraphs_.size(); ++i)
    tops_[i] = tops_[i - 1] + paragraphs_[i - 1].height;
  dirtyFrom_ = paragraphs_.size() + 1;
}

CGFloat UITextViewLayout::height() {
  updateTops();
  return tops_.back();
}

// Sums no further than index. A loop that measures as it goes marks the following tops stale at
// each changed height, and this spares it from summing the rest of the text every time.
CGFloat UITextViewLayout::top(size_t index) {
  // Walking down the paragraphs in view adds one height at a time.
  for (; dirtyFrom_ <= index; ++dirtyFrom_)
    tops_[dirtyFrom_] = tops_[dirtyFrom_ - 1] + paragraphs_[dirtyFrom_ - 1].height;
  return tops_[index];
}

size_t UITextViewLayout::paragraphAt(CGFloat y) {
  updateTops();
  // The total height is left out of the search, so a y below the text finds the last paragraph.
  // With tops 0, 20, 60 and a total of 80, y = 20 gives paragraph 1, y = 500 gives 2 and y = -5
  // gives 0.
  const auto after = std::upper_bound(tops_.begin(), tops_.end() - 1, y);
  return after == tops_.begin() ? 0 : static_cast<size_t>(after - tops_.begin()) - 1;
}

std::shared_ptr<NSAttributedString> UITextViewLayout::paragraphText(
    const Paragraph& paragraph,
    const NSAttributedString& text,
    const NSAttributes& defaults,
    const std::optional<NSRange>& marked) const {
  const size_t units = paragraph.length + (paragraph.broken ? 1 : 0);
  auto out = NSMutableAttributedString::make(
      text.string().substr(paragraph.byte, paragraph.bytes + (paragraph.broken ? 1 : 0)),
      defaults);
  // The text's own attributes over the defaults, as attributedStringWithDefaults puts them.
  const auto& runs = text.runs();
  // Finds the first run that ends after the paragraph's start. A run {0, 10} is skipped for a
  // paragraph starting at 10, because its end is exclusive.
  auto run = std::upper_bound(runs.begin(), runs.end(), paragraph.start,
                              [](size_t at, const NSAttributedString::Run& r) {
                                return at < r.range.end();
                              });
  for (; run != runs.end() && run->range.location < paragraph.start + units; ++run) {
    const size_t from = std::max(run->range.location, paragraph.start);
    const size_t to = std::min(run->range.end(), paragraph.start + units);
    // Runs may cross paragraph borders, so each is cut to this one and counted from its start.
    out->addAttributes(run->attributes, {from - paragraph.start, to - from});
  }
  if (marked) {
    const size_t from = std::max(marked->location, paragraph.start);
    const size_t to = std::min(marked->end(), paragraph.start + units);
    if (from < to) {
      // A composition not yet committed is underlined, as input methods show it.
      NSAttributes underline;
      underline.underlineStyle = 1;
      out->addAttributes(underline, {from - paragraph.start, to - from});
    }
  }
  return out;
}

// Needs settings_: layOut creates it when it is missing, and draw sets it before its first layout.
textengine::LayoutPtr UITextViewLayout::makeLayout(const NSAttributedString& paragraph) const {
  return textengine::makeLayout(settings_->context.get(), paragraph, width_,
                                textengine::Wrapping::kLabel)
      .layout;
}

CGFloat UITextViewLayout::layOut(size_t index,
                                 const NSAttributedString& text,
                                 const NSAttributes& defaults) {
  Paragraph& paragraph = paragraphs_[index];
  // A kept layout has its height already counted, so the caller is told of no growth.
  if (paragraph.layout) return 0;
  if (!settings_) {
    // Nothing drawn yet: lay out as the main screen draws, which the first
    // drawing confirms.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    const CGFloat scale = graphicsMainScreenScale();
    cairo_scale(cr, scale, scale);
    useSettingsOf(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  // Laid out without the marked range, so that the kept layout stays right when a composition
  // changes or ends.
  paragraph.layout = makeLayout(*paragraphText(paragraph, text, defaults, std::nullopt));
  ++layoutsMade_;
  PangoLayoutIter* iter = pango_layout_get_iter(paragraph.layout.get());
  int bottom = 0;
  int lastTop = 0;
  do {
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    lastTop = logical.y;
    bottom = logical.y + logical.height;
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  // A paragraph laid out with its line feed ends in an empty line, where the
  // next paragraph's first line would start in the whole text's layout.
  const CGFloat height =
      static_cast<CGFloat>(paragraph.broken ? lastTop : bottom) / PANGO_SCALE;
  const CGFloat grew = height - paragraph.height;
  paragraph.height = height;
  paragraph.estimated = false;
  if (grew != 0) heightChanged(index);
  return grew;
}

void UITextViewLayout::useSettingsOf(cairo_t* cr) {
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  // The translation is left out on purpose: drawing the same text at another place must not cost
  // its layouts.
  const double linear[4] = {matrix.xx, matrix.yx, matrix.xy, matrix.yy};
  FontOptionsPtr options(cairo_font_options_create(), &cairo_font_options_destroy);
  cairo_surface_get_font_options(cairo_get_target(cr), options.get());
  // Pango's own check (pango_cairo_update_context) marks every layout
  // changed at each call: the inputs are compared here instead.
  if (settings_ && std::equal(std::begin(linear), std::end(linear), settings_->linear) &&
      cairo_font_options_equal(options.get(), settings_->fontOptions.get())) {
    return;
  }
  auto settings = std::make_unique<Settings>();
  settings->context = textengine::drawingContext(cr);
  std::copy(std::begin(linear), std::end(linear), settings->linear);
  settings->fontOptions = std::move(options);
  const bool had = settings_ != nullptr;
  settings_ = std::move(settings);
  // Layouts made in the old context no longer fit this drawing. On the first call there are none
  // to drop, since a layout cannot be made before settings_ exists.
  if (had) dropLayouts(false);
}

// A line feed belongs to the paragraph it ends: with starts 0 and 3, index 2 gives 0 and index 3
// gives 1. An index past the text gives the last paragraph.
size_t UITextViewLayout::paragraphOfIndex(size_t index) const {
  auto after = std::upper_bound(paragraphs_.begin(), paragraphs_.end(), index,
                                [](size_t at, const Paragraph& p) { return at < p.start; });
  return after == paragraphs_.begin() ? 0 : static_cast<size_t>(std::distance(paragraphs_.begin(), after) - 1);
}

CGRect UITextViewLayout::caretRect(size_t index, const NSAttributedString& text, const NSAttributes& defaults) {
  if (paragraphs_.empty()) return {0, 0, 0, lineHeight_};
  const size_t i = paragraphOfIndex(index);
  layOut(i, text, defaults);
  const Paragraph& paragraph = paragraphs_[i];
  const size_t unit = std::min(index, paragraph.start + paragraph.length);
  // Pango counts bytes from the start of the paragraph's own text. In "中\nab" index 3 is byte 5
  // and the paragraph starts at byte 4, so the cursor is asked for at byte 1.
  const size_t byte = text.byteOffsetOfIndex(unit) - paragraph.byte;
  PangoRectangle strong;
  pango_layout_get_cursor_pos(paragraph.layout.get(), static_cast<int>(byte), &strong, nullptr);
  // An empty line has no glyph to measure: the font's line stands in.
  const CGFloat height = strong.height > 0 ? pango_units_to_double(strong.height) : lineHeight_;
  // top(i) is read after layOut, and the zero width leaves the caret's thickness to the caller.
  return {pango_units_to_double(strong.x), top(i) + pango_units_to_double(strong.y), 0, height};
}

std::vector<CGRect> UITextViewLayout::selectionRects(NSRange range,
                                                     const NSAttributedString& text,
                                                     const NSAttributes& defaults) {
  std::vector<CGRect> out;
  if (range.length == 0 || paragraphs_.empty()) return out;
  for (size_t i = paragraphOfIndex(range.location); i < paragraphs_.size(); ++i) {
    const Paragraph& paragraph = paragraphs_[i];
    if (paragraph.start >= range.end()) break;
    // Measuring comes before top(i) is used, so a rectangle lies below the measured heights of the
    // selected paragraphs before it.
    layOut(i, text, defaults);
    const size_t from = std::max(range.location, paragraph.start);
    // Stops before the line feed, which gets no highlight of its own.
    const size_t to = std::min(range.end(), paragraph.start + paragraph.length);
    const int fromByte = static_cast<int>(text.byteOffsetOfIndex(from) - paragraph.byte);
    const int toByte = static_cast<int>(text.byteOffsetOfIndex(to) - paragraph.byte);
    PangoLayoutIter* iter = pango_layout_get_iter(paragraphs_[i].layout.get());
    do {
      PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
      PangoRectangle logical;
      pango_layout_iter_get_line_extents(iter, nullptr, &logical);
      int* ranges = nullptr;
      int count = 0;
      // Pango returns pairs of left and right edges, several for one line when the text mixes
      // directions. The array is allocated anew for each line, hence the g_free inside the loop.
      pango_layout_line_get_x_ranges(line, fromByte, toByte, &ranges, &count);
      for (int r = 0; r < count; ++r) {
        const CGFloat x0 = pango_units_to_double(ranges[2 * r]), x1 = pango_units_to_double(ranges[2 * r + 1]);
        if (x1 > x0)
          out.push_back({x0, top(i) + pango_units_to_double(logical.y), x1 - x0, pango_units_to_double(logical.height)});
      }
      g_free(ranges);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
  }
  return out;
}

void UITextViewLayout::draw(CGContext& context,
                            const NSAttributedString& text,
                            const NSAttributes& defaults,
                            CGPoint origin,
                            CGFloat y0,
                            CGFloat y1,
                            const std::optional<NSRange>& marked) {
  cairo_t* cr = context.cairo();
  // This comes before any layout is used, because it may drop layouts that were made for another
  // scale or other font options.
  useSettingsOf(cr);
  const size_t first = paragraphAt(std::max<CGFloat>(y0, 0));
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, origin.x, origin.y, width_, height());
  cairo_clip(cr);
  // A faded text is drawn opaque into a group and painted once with the alpha, so overlapping
  // glyphs do not show darker where they cross.
  const bool faded = context.alpha() < 1;
  if (faded) cairo_push_group(cr);
  // Black is what glyphs without a colour attribute are drawn in.
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (size_t i = first; i < paragraphs_.size() && top(i) < y1; ++i) {
    layOut(i, text, defaults);
    const Paragraph& paragraph = paragraphs_[i];
    PangoLayout* shown = paragraph.layout.get();
    textengine::LayoutPtr underlined;
    // The 1 added takes in the line feed, so a mark that covers just that still counts as touching
    // the paragraph.
    if (marked && marked->location < paragraph.start + paragraph.length + 1 &&
        marked->end() > paragraph.start) {
      // A temporary layout for this drawing: the kept one stays without the underline, and
      // layoutsMade_ does not count this one.
      underlined = makeLayout(*paragraphText(paragraph, text, defaults, marked));
      shown = underlined.get();
    }
    cairo_move_to(cr, origin.x, origin.y + top(i));
    pango_cairo_show_layout(cr, shown);
  }
  if (faded) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, context.alpha());
  }
  // cairo_restore does not bring back the path, so the current point left by the drawing is
  // cleared by hand.
  cairo_new_path(cr);
  cairo_restore(cr);
}

}  // namespace platform
