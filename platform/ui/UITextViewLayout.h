#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/TextEngine.h"

namespace platform {

// A text view's text laid out paragraph by paragraph (the text split at its
// line feeds): each paragraph's Pango layout is made when it first shows and
// kept with its height, so that a frame lays out only what is in view and an
// edit only the paragraphs it touches. A paragraph not laid out yet counts an
// estimated height until it is. Heights and tops are in points from the text
// container's top. The text and its defaults (the view's font and colour
// under the text's own attributes) are passed in by the view, which tells of
// every change. One view's, on its thread.
class UITextViewLayout {
 public:
  UITextViewLayout();
  ~UITextViewLayout();
  UITextViewLayout(const UITextViewLayout&) = delete;
  UITextViewLayout& operator=(const UITextViewLayout&) = delete;

  // A new text: split again, nothing laid out.
  void reset(const NSAttributedString& text);
  // The text's `range` (UTF-16 units of the old text) was replaced, the text
  // growing by the given bytes and units (negative: shrinking). Only the
  // paragraphs the range touched are split and laid out again.
  void replaced(const NSAttributedString& text, NSRange range, long byteDelta, long unitDelta);
  // The attributes changed all over (font, colour, alignment): every
  // paragraph is laid out again as it shows.
  void invalidate();
  // The container's width and the line height estimates count by; another
  // width lays out again.
  void setGeometry(CGFloat width, CGFloat lineHeight, CGFloat fontSize);
  CGFloat width() const { return width_; }

  size_t count() const { return paragraphs_.size(); }
  // Every paragraph's height together.
  CGFloat height();
  CGFloat top(size_t index);
  CGFloat paragraphHeight(size_t index) const { return paragraphs_[index].height; }
  // The paragraph at the height y (the first above 0, the last below the end).
  size_t paragraphAt(CGFloat y);
  bool isLaidOut(size_t index) const { return paragraphs_[index].layout != nullptr; }
  // Whether the paragraph was never laid out at this width (its height is a
  // guess, not a height it had before an edit).
  bool isEstimated(size_t index) const { return paragraphs_[index].estimated; }
  // Lays the paragraph out unless it is; answers how much its height grew.
  CGFloat layOut(size_t index, const NSAttributedString& text, const NSAttributes& defaults);
  // How many paragraph layouts were made, ever.
  size_t layoutsMade() const { return layoutsMade_; }

  // Where the caret stands before the UTF-16 unit `index`: a rectangle of
  // no width as tall as its line, from the container's top left.
  CGRect caretRect(size_t index, const NSAttributedString& text, const NSAttributes& defaults);
  // The line pieces the range covers, from the container's top left.
  std::vector<CGRect> selectionRects(NSRange range, const NSAttributedString& text,
                                     const NSAttributes& defaults);
  // Draws the paragraphs overlapping [y0, y1) with the container's top left
  // at `origin`, clipped to the container's width; the marked range (a
  // composition) underlined. Uses the drawing context's text settings: other
  // ones than the last lay out again.
  void draw(CGContext& context,
            const NSAttributedString& text,
            const NSAttributes& defaults,
            CGPoint origin,
            CGFloat y0,
            CGFloat y1,
            const std::optional<NSRange>& marked);

 private:
  struct Paragraph {
    size_t byte = 0;    // where it starts in the text's UTF-8
    size_t bytes = 0;   // its bytes, without the line feed
    size_t start = 0;   // where it starts in UTF-16 units
    size_t length = 0;  // its units, without the line feed
    bool broken = false;  // ends in a line feed (all but the last)
    uint32_t narrow = 0;  // characters below U+0080, for the estimate
    uint32_t wide = 0;    // the others
    CGFloat height = 0;
    bool estimated = true;
    textengine::LayoutPtr layout;
  };

  std::vector<Paragraph> split(const std::string& text, size_t from, size_t to, size_t start,
                               bool lastBroken) const;
  CGFloat estimate(const Paragraph& paragraph) const;
  // The paragraph holding the unit `index` (its line feed ends it).
  size_t paragraphOfIndex(size_t index) const;
  void dropLayouts(bool estimateAgain);
  void heightChanged(size_t index);
  void updateTops();
  std::shared_ptr<NSAttributedString> paragraphText(const Paragraph& paragraph,
                                                    const NSAttributedString& text,
                                                    const NSAttributes& defaults,
                                                    const std::optional<NSRange>& marked) const;
  textengine::LayoutPtr makeLayout(const NSAttributedString& paragraph) const;
  void useSettingsOf(cairo_t* cr);

  std::vector<Paragraph> paragraphs_;
  // tops_[i] is paragraph i's top, valid below dirtyFrom_; one more than
  // the paragraphs, the last the height.
  std::vector<CGFloat> tops_{0};
  size_t dirtyFrom_ = 0;
  CGFloat width_ = -1;
  CGFloat lineHeight_ = 0;
  CGFloat fontSize_ = 0;
  size_t layoutsMade_ = 0;

  // The context the layouts were made in and what of a drawing context it
  // took (the scale and turn of its matrix, its surface's font options).
  struct Settings;
  std::unique_ptr<Settings> settings_;
};

}  // namespace platform
