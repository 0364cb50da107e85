#pragma once

#include <string>
#include <string_view>

// A text put into a page as text: the five characters that markup reads
// ("<", ">", "&", and both quotes) become their entities, so no text can
// open a tag, an attribute or a script. Pure; any thread.
std::string qk_escapedHTMLText(std::string_view text);
