#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIFont.h"

namespace platform {
class UILabel;
}  // namespace platform

// How much room an attributed text takes in a label of a given size limited to
// a number of lines (0: no limit), exactly as the label lays it out: cells
// size themselves with these before they show the text. The answer is the
// label's text rectangle (whole lines that fit, rounded up to whole pixels,
// never beyond the size); the empty text takes no room.
//
// Main thread only: the measuring is done by two labels that are never shown,
// one for each family below, made once and reused, so that measuring a cell
// makes no views.

// In the label's own font (the 17-point system font) wherever the text sets
// none.
platform::CGSize qk_sizeConstrainedToSize(const platform::NSAttributedString& text,
                                          platform::CGSize size,
                                          unsigned long numberOfLines);
platform::CGFloat qk_widthConstrainedToSize(const platform::NSAttributedString& text,
                                            platform::CGSize size,
                                            unsigned long numberOfLines);
platform::CGFloat qk_heightConstrainedToSize(const platform::NSAttributedString& text,
                                             platform::CGSize size,
                                             unsigned long numberOfLines);

// With the font as the label's font; ranges that carry a font of their own
// keep it.
platform::CGSize qk_sizeConstrainedToSize(const platform::NSAttributedString& text,
                                          platform::CGSize size,
                                          const std::shared_ptr<platform::UIFont>& font,
                                          unsigned long numberOfLines);
platform::CGFloat qk_widthConstrainedToSize(const platform::NSAttributedString& text,
                                            platform::CGSize size,
                                            const std::shared_ptr<platform::UIFont>& font,
                                            unsigned long numberOfLines);
platform::CGFloat qk_heightConstrainedToSize(const platform::NSAttributedString& text,
                                             platform::CGSize size,
                                             const std::shared_ptr<platform::UIFont>& font,
                                             unsigned long numberOfLines);

// The steps of every label measure here and in QKStringDrawingHelper.h, in
// their order: the label's frame to the size, its font when one is given, the
// text (setText, after the font so that the text's own fonts stay), then the
// number of lines (0: no limit). Answers the text rectangle for those lines,
// never negative.
platform::CGSize qk_measureInLabel(platform::UILabel& label,
                                   platform::CGSize size,
                                   const std::shared_ptr<platform::UIFont>* font,
                                   const std::function<void(platform::UILabel&)>& setText,
                                   unsigned long numberOfLines);

// The message of an empty list, as every list shows it: the text in the
// 16-point system font and the colour (27, 39, 51). Any thread.
std::shared_ptr<platform::NSAttributedString> qk_noDataStyleTipWithString(const std::string& text);
