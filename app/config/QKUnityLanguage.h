#pragma once

#include <string>

// The display language of language-specific content (QKUnityLanguage.cpp),
// by the language folder the client configuration selects; any thread.

namespace QKUnity {

// "en" or "zh".
std::string SystemLanguage();
// 1 when SystemLanguage() is "en", otherwise 0.
unsigned long currentLanguageType();

}  // namespace QKUnity
