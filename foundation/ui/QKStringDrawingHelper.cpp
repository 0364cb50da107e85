#include "foundation/ui/QKStringDrawingHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "foundation/ui/QKAttributedStringHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/NSRegularExpression.h"
#include "platform/graphics/HTMLAttributedStringReader.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/ui/UILabel.h"

using platform::CGFloat;
using platform::CGRect;
using platform::CGSize;
using platform::NSAttributedString;
using platform::UIColor;
using platform::UIFont;

namespace {

constexpr unsigned kMeasureOptions = platform::NSStringDrawingUsesLineFragmentOrigin |
                                     platform::NSStringDrawingTruncatesLastVisibleLine;

std::string replacingOccurrences(std::string text,
                                 const std::string& target,
                                 const std::string& with) {
  size_t at = 0;
  while ((at = text.find(target, at)) != std::string::npos) {
    text.replace(at, target.size(), with);
    at += with.size();
  }
  return text;
}

// Rounded up in single precision, as the measure always was.
CGFloat roundedUp(CGFloat value) {
  return std::ceil(static_cast<float>(value));
}

}  // namespace

CGSize qk_sizeWithFont(const std::string& text, const std::shared_ptr<UIFont>& font) {
  return qk_sizeWithFont(text, font,
                         {std::numeric_limits<CGFloat>::max(), font ? font->lineHeight() : 0});
}

CGSize qk_sizeWithFont(const std::string& text, const std::shared_ptr<UIFont>& font, CGSize size) {
  if (qk_isEmptyWithString(text)) return {};
  platform::NSAttributes attributes;
  attributes.font = font;
  CGRect rect = platform::boundingRectWithSize(text, size, kMeasureOptions, attributes);
  return {std::min(roundedUp(rect.width()), size.width),
          std::min(roundedUp(rect.height()), size.height)};
}

CGSize qk_sizeWithFont(const std::string& text,
                       const std::shared_ptr<UIFont>& font,
                       CGSize size,
                       unsigned long numberOfLines) {
  if (qk_isEmptyWithString(text)) return {};
  static const std::shared_ptr<platform::UILabel> label = std::make_shared<platform::UILabel>();
  return qk_measureInLabel(
      *label, size, &font, [&](platform::UILabel& measuring) { measuring.setText(text); },
      numberOfLines);
}

CGFloat qk_heightWithFont(const std::string& text,
                          const std::shared_ptr<UIFont>& font,
                          CGSize size) {
  return qk_sizeWithFont(text, font, size).height;
}

CGFloat qk_widthWithFont(const std::string& text,
                         const std::shared_ptr<UIFont>& font,
                         CGSize size) {
  return qk_sizeWithFont(text, font, size).width;
}

CGFloat qk_heightOfAttributedStringconstrainedToSize(const std::string& text, CGSize size) {
  auto html = qk_toHTMLAttributeString(text);
  if (!html) return 0;
  return platform::boundingRectWithSize(*html, size, kMeasureOptions).height();
}

std::shared_ptr<NSAttributedString> qk_toAttributeString(const std::string& text) {
  return NSAttributedString::make(text);
}

std::shared_ptr<NSAttributedString> qk_toHTMLAttributeString(const std::string& text) {
  return platform::HTMLAttributedStringReader::read(text);
}

std::string qk_filterHTML(const std::string& text) {
  constexpr size_t npos = std::string::npos;
  const std::string_view view(text);
  // The tags as the text gives them: from a "<" to the first ">" after it,
  // the search going on from that ">"; a last "<" without one runs to the end.
  std::unordered_set<std::string_view> tags;
  std::unordered_set<size_t> lengths;
  for (size_t at = 0; (at = text.find('<', at)) != npos;) {
    size_t end = text.find('>', at);
    std::string_view tag = view.substr(at, end == npos ? npos : end - at);
    tags.insert(tag);
    lengths.insert(tag.size());
    if (end == npos) break;
    at = end;
  }
  if (tags.empty()) return text;
  // Every occurrence of a tag with its ">" goes, in one pass: an occurrence
  // starts at a "<" and ends at the first ">" after it, so only one text can
  // be one at each "<". A pass over the whole text per tag found took
  // minutes for a reply of a megabyte.
  std::vector<size_t> nextClose(text.size() + 1, npos);
  for (size_t i = text.size(); i-- > 0;) nextClose[i] = text[i] == '>' ? i : nextClose[i + 1];
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<' && nextClose[i] != npos) {
      size_t length = nextClose[i] - i;
      if (lengths.count(length) && tags.count(view.substr(i, length))) {
        i = nextClose[i] + 1;
        continue;
      }
    }
    result += text[i++];
  }
  return result;
}

std::shared_ptr<NSAttributedString> qk_toMarkAttributeString(const std::string& text) {
  return qk_toMarkAttributeStringWithColor(
      text, UIColor::colorWithRed(44 / 255.0, 125 / 255.0, 241 / 255.0), UIColor::whiteColor(),
      UIFont::systemFontOfSize(16), platform::NSTextAlignment::kLeft);
}

std::shared_ptr<NSAttributedString> qk_toMarkAttributeStringWithColor(
    const std::string& text,
    const UIColor& color,
    const std::optional<UIColor>& backgroundColor,
    const std::shared_ptr<UIFont>& font,
    platform::NSTextAlignment alignment) {
  return qk_toMarkAttributeStringWithPlaceHolder(text, "mark", color, backgroundColor, font,
                                                 alignment);
}

std::shared_ptr<NSAttributedString> qk_toMarkAttributeStringWithPlaceHolder(
    const std::string& text,
    const std::string& placeHolder,
    const UIColor& color,
    const std::optional<UIColor>& backgroundColor,
    const std::shared_ptr<UIFont>& font,
    platform::NSTextAlignment alignment) {
  const std::string open = "<" + placeHolder + ">";
  const std::string close = "</" + placeHolder + ">";
  std::string collapsed = text;
  for (const std::string& tag : {open, close}) {
    while (collapsed.find(tag + tag) != std::string::npos) {
      collapsed = replacingOccurrences(std::move(collapsed), tag + tag, tag);
    }
  }
  // The marks are read, never trusted: the tags go (letter case as given),
  // and an opening tag colours up to the closing tag that follows it. A
  // closing tag with nothing open, an opening tag inside an open one and one
  // never closed colour nothing more, so no range leaves the shown text. As
  // before, a marked span that holds a line break is not coloured.
  std::string plain;
  plain.reserve(collapsed.size());
  std::vector<platform::NSRange> ranges;
  std::optional<size_t> openedAt;  // in UTF-16 units of the shown text
  size_t plainUnits = 0;
  size_t copiedFrom = 0;  // bytes of `plain` already counted in plainUnits
  auto unitsSoFar = [&] {
    plainUnits += qk_utf16Length(std::string_view(plain).substr(copiedFrom));
    copiedFrom = plain.size();
    return plainUnits;
  };
  size_t markedFrom = 0;  // byte offset of the open span in `plain`
  for (size_t at = 0; at < collapsed.size();) {
    if (collapsed.compare(at, open.size(), open) == 0) {
      if (!openedAt) {
        openedAt = unitsSoFar();
        markedFrom = plain.size();
      }
      at += open.size();
    } else if (collapsed.compare(at, close.size(), close) == 0) {
      if (openedAt) {
        const size_t end = unitsSoFar();
        const bool breaksLine = plain.find('\n', markedFrom) != std::string::npos;
        if (end > *openedAt && !breaksLine) ranges.push_back({*openedAt, end - *openedAt});
        openedAt.reset();
      }
      at += close.size();
    } else {
      plain.push_back(collapsed[at]);
      ++at;
    }
  }
  auto result = platform::NSMutableAttributedString::make(plain);
  for (const platform::NSRange& range : ranges) {
    platform::NSAttributes colours;
    colours.foregroundColor = color;
    colours.backgroundColor = backgroundColor;
    result->addAttributes(colours, range);
  }

  platform::NSParagraphStyle paragraph = platform::NSParagraphStyle::defaultParagraphStyle();
  paragraph.lineBreakMode = platform::NSLineBreakMode::kByCharWrapping;
  paragraph.alignment = alignment;
  platform::NSAttributes whole;
  whole.font = font;
  whole.paragraphStyle = paragraph;
  result->addAttributes(whole, {0, result->length()});
  return result->copy();
}
