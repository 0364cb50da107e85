#pragma once

#include <memory>
#include <string_view>

#include "platform/graphics/NSAttributedString.h"

namespace platform {

// Reads an HTML document into an attributed text, as the platform's HTML
// import does for what the app's texts hold: text in the system font of 12
// points, black; <b> and <strong> bold, <i> and <em> italic; <font color>
// and the colours of style attributes ("color", "background-color"); <a
// href> a link, blue and underlined unless it has a colour of its own; <br> a
// line break, and a line break after each paragraph, heading, list item,
// table row and division. White space collapses as a browser shows it; the
// head, scripts and styles show nothing.
//
// Built on libxml2's HTML parser, which never loads anything: no network, no
// files, no external entities. Any thread.
class HTMLAttributedStringReader {
 public:
  HTMLAttributedStringReader() = delete;

  // The document's text with its attributes; an empty text for an empty
  // document; nothing when the bytes are not UTF-8.
  static std::shared_ptr<NSAttributedString> read(std::string_view html);

  static constexpr double kDefaultFontSize = 12;
};

}  // namespace platform
