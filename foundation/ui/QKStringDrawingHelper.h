#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/NSParagraphStyle.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"

// The display side of texts: how large a text is in a font within a size or
// a number of lines, attributed texts made plainly or from HTML, tag
// stripping, and the highlighting of search hits the server marks with
// <mark> tags.
//
// Sizes follow the text layout of NSStringDrawing. Main thread only: the line
// measure shares one label, and the HTML reading and highlighting are used
// from screens.

// The text on one line: qk_sizeWithFont(text, font, size) with the largest
// finite width and the font's line height.
platform::CGSize qk_sizeWithFont(const std::string& text,
                                 const std::shared_ptr<platform::UIFont>& font);
// The text wrapped within the size, its last visible line truncated; width
// and height each rounded up to a whole point and capped at the size's. Zero
// for an empty text (qk_isEmptyWithString).
platform::CGSize qk_sizeWithFont(const std::string& text,
                                 const std::shared_ptr<platform::UIFont>& font,
                                 platform::CGSize size);
// The text rectangle's size of a label of the size showing the text in the
// font on at most `numberOfLines` lines (0 for any number). Zero for an empty
// text. One label, made on first use, serves every call.
platform::CGSize qk_sizeWithFont(const std::string& text,
                                 const std::shared_ptr<platform::UIFont>& font,
                                 platform::CGSize size,
                                 unsigned long numberOfLines);
platform::CGFloat qk_heightWithFont(const std::string& text,
                                    const std::shared_ptr<platform::UIFont>& font,
                                    platform::CGSize size);
platform::CGFloat qk_widthWithFont(const std::string& text,
                                   const std::shared_ptr<platform::UIFont>& font,
                                   platform::CGSize size);
// The height of qk_toHTMLAttributeString(text) laid out within the size as
// qk_sizeWithFont does, not rounded; 0 when the text does not read as HTML.
platform::CGFloat qk_heightOfAttributedStringconstrainedToSize(const std::string& text,
                                                               platform::CGSize size);

// The text without attributes.
std::shared_ptr<platform::NSAttributedString> qk_toAttributeString(const std::string& text);
// The text read as an HTML document, with its fonts, colours and links;
// nothing when it cannot be read (see HTMLAttributedStringReader).
std::shared_ptr<platform::NSAttributedString> qk_toHTMLAttributeString(const std::string& text);
// The text without its tags: each distinct "<...>" found is removed wherever
// it occurs; a "<" with no ">" after it stays.
std::string qk_filterHTML(const std::string& text);

// qk_toMarkAttributeStringWithColor() in the mark colour (44, 125, 241) on
// white, the 16-point system font, aligned left.
std::shared_ptr<platform::NSAttributedString> qk_toMarkAttributeString(const std::string& text);
// qk_toMarkAttributeStringWithPlaceHolder() with the tag "mark".
std::shared_ptr<platform::NSAttributedString> qk_toMarkAttributeStringWithColor(
    const std::string& text,
    const platform::UIColor& color,
    const std::optional<platform::UIColor>& backgroundColor,
    const std::shared_ptr<platform::UIFont>& font,
    platform::NSTextAlignment alignment);
// The text without its <placeHolder> and </placeHolder> tags (repeated
// opening or closing tags count once), the parts they enclosed in the colour
// and, when given, on the background colour; the whole text in the font,
// broken by character, aligned as asked. Each call reads its own tag name.
// Tags that do not pair up (a closing tag with none open, an opening tag
// never closed or inside an open one) are removed and colour nothing more.
std::shared_ptr<platform::NSAttributedString> qk_toMarkAttributeStringWithPlaceHolder(
    const std::string& text,
    const std::string& placeHolder,
    const platform::UIColor& color,
    const std::optional<platform::UIColor>& backgroundColor,
    const std::shared_ptr<platform::UIFont>& font,
    platform::NSTextAlignment alignment);
