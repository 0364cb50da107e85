#pragma once

#include <string>
#include <string_view>

// The announcement detail shows text the enterprise's administrators wrote:
// their markup is read with libxml2's HTML parser and written back keeping
// only an allow-list of elements and attributes, so that no script, frame,
// form, style sheet or event handler reaches the page.

// The text with &, <, >, " and ' as entities.
std::string qk_announcementEscapedText(std::string_view text);
// The body's allowed markup, its texts escaped; links and images only to
// http(s) (links also mailto) and images also data:image. Elements that are
// not allowed keep their text, unless they hold code or hidden content
// (script, style, iframe, object, ...), which is dropped whole. Text that
// is not valid UTF-8 gives "".
std::string qk_announcementSafeBody(std::string_view html);
