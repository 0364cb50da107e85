#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace QKUnity {

// Localised texts (QKLocalizedString.cpp): the text to show for a key.
// Callable from any thread; nothing is kept between calls. The display
// language of language-specific content: app/config/QKUnityLanguage.h.

// The "CustomLocalizable" override first, then the default table; a key
// missing from both is shown as it stands; no key gives the empty text.
std::string getLocalizedString(const std::optional<std::string>& key);

// A localised format with its first object placeholder ("%@") filled with
// the argument and "%%" read as "%". The format comes from the resources,
// so nothing else in it is interpreted.
std::string stringWithObjectFormat(std::string_view format, std::string_view argument);

}  // namespace QKUnity
