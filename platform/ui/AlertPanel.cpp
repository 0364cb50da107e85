/*
 * Turns an alert's content into rectangles and then paints from them: layoutAlertPanel measures
 * and places, drawAlertPanel paints the backdrop, panels, texts, field boxes and separators. Both
 * take their text attributes from the same helpers, so a text is drawn in the font it was measured
 * with. Layout stacks downwards from a top of 0 and shifts the result once the height is known.
 * AlertPanelButton paints only its highlight and title and leaves the rest to the panel behind it.
 * A layout has to be drawn with the content it was made from.
 */
#include "platform/ui/AlertPanel.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"

namespace platform {

namespace {

// The phone's alert metrics, in points.
constexpr CGFloat kAlertWidth = 270;
constexpr CGFloat kAlertTextMargin = 16;
constexpr CGFloat kAlertTopMargin = 20;
constexpr CGFloat kAlertBottomMargin = 20;
constexpr CGFloat kAlertButtonHeight = 44;
constexpr CGFloat kAlertFieldHeight = 30;
constexpr CGFloat kAlertFieldGap = 16;
// The field's text keeps clear of the box drawn around it.
constexpr CGFloat kAlertFieldPadding = 5;
// Serves three times: the inset at the sides, the least distance from the bottom edge, and the gap
// between the two panels.
constexpr CGFloat kSheetMargin = 8;
constexpr CGFloat kSheetTextMargin = 16;
constexpr CGFloat kSheetTextPadding = 14;
constexpr CGFloat kSheetButtonHeight = 57;
constexpr CGFloat kTitleGap = 4;
constexpr CGFloat kPanelRadius = 13;
constexpr CGFloat kButtonTitleMargin = 8;
constexpr CGFloat kHairline = 0.5;

UIColor backdropColor() {
  // Over white this leaves 255 * 0.6 = 153, the 0x99 grey that the tests look for around a panel.
  return UIColor::colorWithWhite(0, 0.4);
}
UIColor panelColor() {
  return UIColor::colorWithWhite(0.97);
}
UIColor separatorColor() {
  return UIColor::colorWithWhite(0.78);
}
UIColor highlightColor() {
  return UIColor::colorWithWhite(0.85);
}
UIColor sheetTextColor() {
  return UIColor::colorWithWhite(0.56);
}

NSAttributes centredText(std::shared_ptr<UIFont> font, const UIColor& color, NSLineBreakMode mode) {
  NSParagraphStyle style;
  style.alignment = NSTextAlignment::kCenter;
  style.lineBreakMode = mode;
  return NSAttributes::text(std::move(font), color, style);
}

NSAttributes titleAttributes(bool sheet) {
  return centredText(UIFont::boldSystemFontOfSize(sheet ? 13 : 17),
                     sheet ? sheetTextColor() : UIColor::blackColor(),
                     NSLineBreakMode::kByWordWrapping);
}

NSAttributes messageAttributes(bool sheet) {
  return centredText(UIFont::systemFontOfSize(13), sheet ? sheetTextColor() : UIColor::blackColor(),
                     NSLineBreakMode::kByWordWrapping);
}

NSAttributes buttonAttributes(const AlertButtonLook& look, bool sheet) {
  const CGFloat size = sheet ? 20 : 17;
  auto font = look.role == AlertButtonRole::Cancel ? UIFont::boldSystemFontOfSize(size)
                                                   : UIFont::systemFontOfSize(size);
  // The .0 matters: 122 / 255 in integers would be 0.
  UIColor color = UIColor::colorWithRed(0, 122 / 255.0, 1);
  // Disabled is tested first, so a disabled destructive button is grey and not red.
  if (!look.enabled) {
    color = UIColor::colorWithWhite(0.56);
  } else if (look.role == AlertButtonRole::Destructive) {
    color = UIColor::colorWithRed(1, 59 / 255.0, 48 / 255.0);
  }
  return centredText(std::move(font), color, NSLineBreakMode::kByTruncatingTail);
}

// The wrapped height of a text within the width; 0 for none.
CGFloat wrappedHeight(const std::string& text, const NSAttributes& attributes, CGFloat width) {
  // placeTexts takes a height of 0 to mean that the text is absent and leaves out the gap.
  if (text.empty()) return 0;
  // Rounded up, so that the rectangle drawn into is never a fraction of a point shorter than the
  // text.
  return std::ceil(
      textRectForBounds(NSAttributedString(text, attributes), {0, 0, width, 0}, 0).height());
}

// Half an alert is 135 points wide, which leaves 135 - 2 * 8 = 119 for the title. The role counts,
// since a cancel title is measured in bold.
bool fitsOnOneLine(const AlertButtonLook& look, CGFloat width) {
  return sizeWithAttributes(look.title, buttonAttributes(look, false)).width <=
         width - 2 * kButtonTitleMargin;
}

// Lays out the title and the message from `top`; answers the bottom of what
// was placed, `top` when there is nothing.
CGFloat placeTexts(const AlertPanelContent& content,
                   CGFloat x,
                   CGFloat width,
                   CGFloat top,
                   AlertPanelLayout& layout) {
  CGFloat y = top;
  const CGFloat titleHeight = wrappedHeight(content.title, titleAttributes(content.sheet), width);
  layout.titleRect = {x, y, width, titleHeight};
  y += titleHeight;
  const CGFloat messageHeight =
      wrappedHeight(content.message, messageAttributes(content.sheet), width);
  // The gap needs both texts. With a top of 20, a title 21 high and a message 16 high, the message
  // starts at 45 and the answer is 61.
  if (titleHeight > 0 && messageHeight > 0) y += kTitleGap;
  layout.messageRect = {x, y, width, messageHeight};
  return y + messageHeight;
}

void layoutAlert(const AlertPanelContent& content, const CGRect& bounds, AlertPanelLayout& layout) {
  const CGFloat textWidth = kAlertWidth - 2 * kAlertTextMargin;
  const bool hasTexts = !content.title.empty() || !content.message.empty();
  // Heights first, relative to the panel's top; moved into place below.
  CGFloat y =
      hasTexts ? placeTexts(content, kAlertTextMargin, textWidth, kAlertTopMargin, layout) : 0;
  if (content.textFields > 0) {
    // The first field needs a gap below the texts, or the panel's top margin when there are none.
    y += hasTexts ? kAlertFieldGap : kAlertTopMargin;
    for (size_t i = 0; i < content.textFields; ++i) {
      // Inset by the padding, 16 + 5 = 21 from the panel's edge and 238 - 10 = 228 wide;
      // drawAlertPanel adds the padding back for the box. Fields follow each other with no gap.
      layout.fields.push_back({kAlertTextMargin + kAlertFieldPadding, y,
                               textWidth - 2 * kAlertFieldPadding, kAlertFieldHeight});
      y += kAlertFieldHeight;
    }
  }
  // With buttons alone y stays 0, so the first one touches the panel's top and gets no line above
  // it.
  if (hasTexts || content.textFields > 0) y += kAlertBottomMargin;

  const size_t count = content.buttons.size();
  layout.buttons.assign(count, {});
  // Only the first cancel button is moved; a further one keeps its place among the others.
  auto cancel = std::find_if(content.buttons.begin(), content.buttons.end(),
                             [](const auto& b) { return b.role == AlertButtonRole::Cancel; });
  const bool sideBySide =
      count == 2 && std::all_of(content.buttons.begin(), content.buttons.end(),
                                [](const auto& b) { return fitsOnOneLine(b, kAlertWidth / 2); });
  // The order on screen: cancel first when side by side, last when stacked.
  std::vector<size_t> order;
  // Holds content indices, while layout.buttons is written by index and so keeps the content's
  // order. Stacked, Delete, Cancel, Move gives 0, 2, 1.
  for (size_t i = 0; i < count; ++i) {
    if (content.buttons.begin() + static_cast<std::ptrdiff_t>(i) != cancel) order.push_back(i);
  }
  if (cancel != content.buttons.end()) {
    const auto index = static_cast<size_t>(cancel - content.buttons.begin());
    if (sideBySide) {
      order.insert(order.begin(), index);
    } else {
      order.push_back(index);
    }
  }
  if (sideBySide) {
    // Two entries are certain here, as sideBySide requires a count of 2. OK, Cancel gives the
    // order 1, 0: Cancel at x 0 and OK at x 135.
    layout.buttons[order[0]] = {0, y, kAlertWidth / 2, kAlertButtonHeight};
    layout.buttons[order[1]] = {kAlertWidth / 2, y, kAlertWidth / 2, kAlertButtonHeight};
    y += kAlertButtonHeight;
  } else {
    for (size_t index : order) {
      layout.buttons[index] = {0, y, kAlertWidth, kAlertButtonHeight};
      y += kAlertButtonHeight;
    }
  }

  // Only now is y the full height. Rounding keeps the panel on whole points: in a width of 375,
  // 52.5 becomes 53.
  const CGPoint origin{bounds.minX() + std::round((bounds.width() - kAlertWidth) / 2),
                       bounds.minY() + std::round((bounds.height() - y) / 2)};
  auto move = [&](CGRect& r) { r.origin = {r.minX() + origin.x, r.minY() + origin.y}; };
  layout.panel = {origin, {kAlertWidth, y}};
  move(layout.titleRect);
  move(layout.messageRect);
  for (auto& r : layout.fields) move(r);
  for (auto& r : layout.buttons) move(r);
}

void layoutSheet(const AlertPanelContent& content,
                 const CGRect& bounds,
                 const UIEdgeInsets& safeArea,
                 AlertPanelLayout& layout) {
  // The x is final from the start, unlike in layoutAlert; only the y values are shifted at the
  // end.
  const CGFloat x = bounds.minX() + kSheetMargin + safeArea.left;
  const CGFloat width =
      std::max<CGFloat>(0, bounds.width() - 2 * kSheetMargin - safeArea.left - safeArea.right);
  const size_t count = content.buttons.size();
  layout.buttons.assign(count, {});
  // Relative to the main panel's top first.
  CGFloat y = 0;
  if (!content.title.empty() || !content.message.empty()) {
    y = placeTexts(content, x + kSheetTextMargin, width - 2 * kSheetTextMargin, kSheetTextPadding,
                   layout) +
        kSheetTextPadding;
  }
  // -1 stands for no cancel button. The first one found is skipped in the stack and placed on its
  // own below.
  long cancel = -1;
  for (size_t i = 0; i < count; ++i) {
    if (content.buttons[i].role == AlertButtonRole::Cancel && cancel < 0) {
      cancel = static_cast<long>(i);
      continue;
    }
    layout.buttons[i] = {x, y, width, kSheetButtonHeight};
    y += kSheetButtonHeight;
  }
  const CGFloat mainHeight = y;
  // The larger of the two, not their sum: a safe area of 34 puts the bottom 34 points up, one of 0
  // leaves the margin of 8.
  CGFloat bottom = bounds.maxY() - std::max(kSheetMargin, safeArea.bottom);
  if (cancel >= 0) {
    layout.cancelPanel = {x, bottom - kSheetButtonHeight, width, kSheetButtonHeight};
    layout.buttons[static_cast<size_t>(cancel)] = layout.cancelPanel;
    // Without a main panel there is nothing to keep apart from, so no gap is taken.
    bottom = layout.cancelPanel.minY() - (mainHeight > 0 ? kSheetMargin : 0);
  }
  // With bounds ending at 568, a safe area of 34, a cancel button and three others without texts:
  // the cancel panel spans 477 to 534, the main one ends at 469, and its top is 469 - 171 = 298.
  const CGFloat top = bottom - mainHeight;
  layout.panel = {x, top, width, mainHeight};
  auto move = [top](CGRect& r) { r.origin.y += top; };
  move(layout.titleRect);
  move(layout.messageRect);
  for (size_t i = 0; i < count; ++i) {
    // The cancel button already has its final place; shifting it too would push it out of its
    // panel.
    if (static_cast<long>(i) != cancel) move(layout.buttons[i]);
  }
}

void fillRounded(CGContext& context, const CGRect& rect, const UIColor& color) {
  // An empty rectangle is normal here: an alert has no cancel panel, and a sheet may lack either
  // one.
  if (rect.width() <= 0 || rect.height() <= 0) return;
  context.setFillColor(color);
  context.beginPath();
  // Capped at half the shorter side, so that opposite corners cannot overlap.
  context.addRoundedRect(rect, std::min(kPanelRadius, std::min(rect.width(), rect.height()) / 2));
  context.fillPath();
}

// Uses the stroke colour and line width that the caller has set on the context.
void strokeHairline(CGContext& context, CGFloat x0, CGFloat y0, CGFloat x1, CGFloat y1) {
  context.beginPath();
  context.moveToPoint(x0, y0);
  context.addLineToPoint(x1, y1);
  context.strokePath();
}

}  // namespace

// The safe area matters to sheets only; an alert is centred in the whole bounds.
AlertPanelLayout layoutAlertPanel(const AlertPanelContent& content,
                                  const CGRect& bounds,
                                  const UIEdgeInsets& safeArea) {
  AlertPanelLayout layout;
  if (content.sheet) {
    layoutSheet(content, bounds, safeArea, layout);
  } else {
    layoutAlert(content, bounds, layout);
  }
  return layout;
}

void drawAlertPanel(CGContext& context,
                    const AlertPanelContent& content,
                    const AlertPanelLayout& layout,
                    const CGRect& bounds) {
  context.setFillColor(backdropColor());
  context.fillRect(bounds);
  fillRounded(context, layout.panel, panelColor());
  fillRounded(context, layout.cancelPanel, panelColor());

  if (!content.title.empty()) {
    drawInRect(context, NSAttributedString(content.title, titleAttributes(content.sheet)),
               layout.titleRect);
  }
  if (!content.message.empty()) {
    drawInRect(context, NSAttributedString(content.message, messageAttributes(content.sheet)),
               layout.messageRect);
  }
  // Set once for both the field boxes and the button lines below; the fill colour changes in
  // between, the stroke does not.
  context.setStrokeColor(separatorColor());
  context.setLineWidth(kHairline);
  for (const auto& field : layout.fields) {
    const CGRect box{field.minX() - kAlertFieldPadding, field.minY(),
                     field.width() + 2 * kAlertFieldPadding, field.height()};
    context.setFillColor(UIColor::whiteColor());
    context.fillRect(box);
    // A stroke straddles its path, so the path is moved in by half the line, 0.25, to keep the
    // line inside the box.
    context.strokeRect({box.minX() + kHairline / 2, box.minY() + kHairline / 2,
                        box.width() - kHairline, box.height() - kHairline});
  }
  // A line over every button below its panel's top, and left of one beside
  // another.
  for (const auto& button : layout.buttons) {
    // Found by equality, which works because layoutSheet copies cancelPanel into the cancel
    // button's entry. That button starts at its panel's top and so gets no line.
    const CGRect& panel = button == layout.cancelPanel ? layout.cancelPanel : layout.panel;
    if (button.minY() > panel.minY()) {
      strokeHairline(context, button.minX(), button.minY() + kHairline / 2, button.maxX(),
                     button.minY() + kHairline / 2);
    }
    // True only for the right one of two side by side; stacked buttons share the panel's left
    // edge.
    if (button.minX() > panel.minX()) {
      strokeHairline(context, button.minX() + kHairline / 2, button.minY(),
                     button.minX() + kHairline / 2, button.maxY());
    }
  }
}

AlertPanelButton::AlertPanelButton(std::function<AlertButtonLook()> look,
                                   std::function<void()> tap,
                                   bool inSheet)
    : look_(std::move(look)), inSheet_(inSheet) {
  // The panel is painted by the view behind, and has to show through where the button paints
  // nothing.
  setOpaque(false);
  addAction(
      [tap = std::move(tap)](UIControl&, const UIEvent*) {
        if (tap) tap();
      },
      UIControlEventTouchUpInside);
}

void AlertPanelButton::drawRect(const CGRect&) const {
  auto context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGRect area = bounds();
  // Read once per draw, so that the highlight, the colour and the title agree even if the look
  // changes later.
  const AlertButtonLook shown = look();
  if (isHighlighted() && shown.enabled) {
    context->setFillColor(highlightColor());
    context->fillRect(area);
  }
  if (shown.title.empty()) return;
  NSAttributedString title(shown.title, buttonAttributes(shown, inSheet_));
  const CGRect inner{area.minX() + kButtonTitleMargin, area.minY(),
                     std::max<CGFloat>(0, area.width() - 2 * kButtonTitleMargin), area.height()};
  // Measured as one line and centred by hand: a title 21 high in a button of 44 starts 11.5 down.
  // A title too long for the width is cut at its tail.
  const CGRect used = textRectForBounds(title, inner, 1);
  drawInRect(*context, title,
             {inner.minX(), inner.minY() + (inner.height() - used.height()) / 2, inner.width(),
              used.height()},
             1);
}

std::string AlertPanelButton::describeSelf() const {
  // Asks for the look afresh, so the description follows a changed title or state without a
  // redraw.
  const AlertButtonLook shown = look();
  std::string out = " title=\"" + shown.title + '"';
  if (shown.role == AlertButtonRole::Cancel) out += " style=cancel";
  if (shown.role == AlertButtonRole::Destructive) out += " style=destructive";
  if (!shown.enabled) out += " disabled";
  return out;
}

}  // namespace platform
