#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Yes-or-no tests of texts, used before a request is sent (account names,
// e-mail addresses, mobile numbers, file names, share-link passwords) and to
// decide how to treat a text. Patterns are in ICU syntax; a whole match means
// the pattern matches the entire text. Every malformed input, and a pattern
// that does not compile, gives no. All tests are pure and thread-safe.

// Whether the whole text matches the pattern; an empty pattern gives no.
bool qk_matchWithRegular(std::string_view text, std::optional<std::string_view> pattern);
// Whether the pattern is found anywhere in the text; options are the
// platform's regular-expression option bits (NSRegularExpression::Options).
bool qk_matchWithRegexString(std::string_view text, std::string_view pattern, uint64_t options = 0);

// One whole number: optional white space, an optional sign, decimal digits,
// optional white space.
bool qk_isPureInt(std::string_view text);

// The lower-cased text is an e-mail address (dotted domain or bracketed IPv4).
bool qk_isEmail(std::string_view text);
bool qk_isEmailWithString(std::optional<std::string_view> text);
// A mainland mobile number: 11 digits, 1 and a listed carrier group first.
bool qk_isMobilePhone(std::string_view text);
bool qk_isMobilePhoneWithString(std::optional<std::string_view> text);
// A mainland fixed-line number: 0, an area code, 7 or 8 digits, no separators.
bool qk_isTelNumber(std::string_view text);
bool qk_isTelNumberWithString(std::optional<std::string_view> text);
// A resident identity number of 18 (or the older 15) characters: a listed
// region, a birth date that exists, and a matching check character ("X" in
// either case standing for 10).
bool qk_isPersonID(std::string_view text);
bool qk_isPersonIDWithString(std::optional<std::string_view> text);
// "http" or "https", "://", then no white space.
bool qk_isWebURL(std::string_view text);

// Equal once both are lower-cased; no other text gives no.
bool qk_isEqualIgnoreCaseToString(std::string_view text, std::optional<std::string_view> other);
// Whether any character of `characters` occurs in the text.
bool qk_isIncludeSpecialCharacters(std::string_view text, std::string_view characters);
// Whether the text holds an emoji: one of the listed symbols of the Basic
// Multilingual Plane, or any character beyond it.
bool qk_containsEmoji(std::string_view text);
