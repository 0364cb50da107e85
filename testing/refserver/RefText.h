#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace qktest {

// Whether the bytes are UTF-8 as JSON text must be: no overlong forms, no
// surrogates, nothing past U+10FFFF. A path percent-encoded in another
// character set (Latin-1's "%E9") decodes to bytes that are not.
bool refIsUTF8(std::string_view text);

// A stored text as a page shows it: UTF-8 as it is; other bytes read in the
// character set they most likely are, as a server's converter reads a file
// people wrote in their own code page (Windows-1252 where nothing fits).
std::string refTextAsUTF8(std::string_view bytes);

// The JSON text of a reply. A text that is not UTF-8 (an archive entry's
// bytes) is written with U+FFFD in place of each bad sequence rather than
// failing the whole reply.
std::string refJSONText(const nlohmann::json& value);

}  // namespace qktest
