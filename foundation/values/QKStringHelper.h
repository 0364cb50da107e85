#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/Value.h"

// Conversions, trimming and emptiness of texts. Texts are UTF-8; where a
// length or an index counts characters it counts UTF-16 code units, as the
// platform's text type does. Every function is pure and may run on any thread.
//
// "Any value" functions take a Json (the JSON null is the platform's null
// marker), a pointer or optional that may be absent (no object), or a plain
// text, number, byte buffer or date.

// UTF-16 ----------------------------------------------------------------------

// The length in UTF-16 code units. Each malformed UTF-8 sequence counts as one
// unit, the replacement character it converts to.
size_t qk_utf16Length(std::string_view text);
// Malformed UTF-8 becomes U+FFFD.
std::u16string qk_utf8ToUTF16(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string qk_utf16ToUTF8(std::u16string_view text);

// Two localized words as one phrase: a space between them where both meet as
// letters or digits of a script that spaces its words ("Personal documents"
// and "Exchange"), none where either side is Chinese or Japanese or already
// a space or a mark ("个人文档" and "交换").
std::string qk_joinedWords(std::string_view first, std::string_view second);

// Emptiness and safe text -------------------------------------------------------

// The one definition of an empty text: no object, the null marker, a text of
// length 0, or exactly "(null)". A text of spaces is not empty; a Json that is
// neither null nor a text is not empty.
bool qk_isEmptyWithString(std::nullptr_t);
bool qk_isEmptyWithString(std::nullopt_t);
bool qk_isEmptyWithString(const char* text);
bool qk_isEmptyWithString(std::string_view text);
bool qk_isEmptyWithString(const std::string& text);
bool qk_isEmptyWithString(const std::optional<std::string>& text);
bool qk_isEmptyWithString(const std::optional<std::string_view>& text);
bool qk_isEmptyWithString(const Json& value);
bool qk_isEmptyWithString(const Json* value);
bool qk_isEmptyWithString(const std::optional<Json>& value);
// A number is never empty (and a literal 0 is no null text).
template <class T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
bool qk_isEmptyWithString(T) {
  return false;
}

// Yes when nothing is left once white space and line breaks are cut from both
// ends; no text counts as white space.
bool qk_isWhiteSpaceString(std::optional<std::string_view> text);

// Any value as a text, never absent: a text as it is; a number as the
// platform's number object writes it ("1"/"0" for flags, "12", "1.5"); bytes
// read as UTF-8 ("" when they are not UTF-8); a date in the server's ISO form;
// anything else (no object, the null marker, arrays, dictionaries) "".
std::string qk_safeStringWithAnyValue(std::nullptr_t);
std::string qk_safeStringWithAnyValue(std::nullopt_t);
std::string qk_safeStringWithAnyValue(const char* text);
std::string qk_safeStringWithAnyValue(std::string_view text);
std::string qk_safeStringWithAnyValue(const std::string& text);
std::string qk_safeStringWithAnyValue(const std::optional<std::string>& text);
std::string qk_safeStringWithAnyValue(const Json& value);
std::string qk_safeStringWithAnyValue(const Json* value);
std::string qk_safeStringWithAnyValue(const std::optional<Json>& value);
std::string qk_safeStringWithAnyValue(const platform::Number& number);
std::string qk_safeStringWithAnyValue(const std::optional<platform::Number>& number);
std::string qk_safeStringWithAnyValue(const std::vector<uint8_t>& data);
std::string qk_safeStringWithAnyValue(std::chrono::system_clock::time_point date);
// Plain numbers, so that a literal 0 is the number and not a null text.
template <class T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
std::string qk_safeStringWithAnyValue(T number) {
  return qk_safeStringWithAnyValue(platform::Number(number));
}

// Typed values of a text ----------------------------------------------------------
// Each reads the text with qk_numberWithString (QKNumberHelper.h) and converts
// the number to the type; no number gives 0. Fractions are cut toward zero and
// values beyond the type's range saturate at its limits (NaN reads as 0).

bool qk_boolValue(std::string_view text);
// The platform's own flag reading of a text, not a number's: white space
// (ASCII), a sign and zeros skipped, then yes for "Y", "y", "T", "t" or a digit
// 1 to 9 ("yes", "true", "1", " +007"); anything else, or nothing left, is no.
bool qk_platformBoolValue(std::string_view text);
int8_t qk_charValue(std::string_view text);
uint8_t qk_unsignedCharValue(std::string_view text);
int16_t qk_shortValue(std::string_view text);
uint16_t qk_unsignedShortValue(std::string_view text);
int32_t qk_intValue(std::string_view text);
uint32_t qk_unsignedIntValue(std::string_view text);
int64_t qk_longValue(std::string_view text);
uint64_t qk_unsignedLongValue(std::string_view text);
int64_t qk_longLongValue(std::string_view text);
uint64_t qk_unsignedLongLongValue(std::string_view text);
int64_t qk_integerValue(std::string_view text);
uint64_t qk_unsignedIntegerValue(std::string_view text);
float qk_floatValue(std::string_view text);
double qk_doubleValue(std::string_view text);

// Texts of numbers ----------------------------------------------------------------

std::string qk_stringWithBool(bool value);  // "1" or "0"
std::string qk_stringWithShort(int16_t value);
std::string qk_stringWithUnsignedShort(uint16_t value);
std::string qk_stringWithInteger(int64_t value);
std::string qk_stringWithLong(int64_t value);
std::string qk_stringWithLongLong(int64_t value);
// At most 7 significant digits, no trailing zeros: "2", "0.1".
std::string qk_stringWithFloat(float value);
// Whole seconds for time stamps: the value cut toward zero to an unsigned
// whole number ("1718000000" for 1718000000.73). Negative values and NaN give
// "0"; values beyond 64 bits give the largest 64-bit number.
std::string qk_stringWithDouble(double value);

// Trimming ------------------------------------------------------------------------

// Without the Unicode space separators and tabs at both ends; line breaks stay.
std::string qk_trim(std::string_view text);
// Without white space and line breaks (every Unicode separator, the C0 breaks
// and NEL) at both ends.
std::string qk_trimWhiteSpaceAndNewline(std::string_view text);
// Without any U+0020, wherever it stands; other white space stays.
std::string qk_trimAll(std::string_view text);
// Without leading (trailing) U+0020; a text of spaces only keeps one space.
std::string qk_trimLeft(std::string_view text);
std::string qk_trimRight(std::string_view text);
// Without the characters \ / : * ? " < > | (for file names).
std::string trimSpecialChar(std::string_view text);

// Searching -----------------------------------------------------------------------

// Yes when the text contains one of the texts; no for none given.
bool qk_containsStringWithStrings(std::string_view text,
                                  const std::optional<std::vector<std::string>>& strings);
// The object or array that the text is as JSON; no object for anything else,
// for malformed text and for nesting deeper than 512 levels.
std::optional<Json> qk_jsonObject(std::string_view text);

// Cutting and rearranging -----------------------------------------------------------
// Counts are in UTF-16 code units; a cut never splits a surrogate pair (the
// pair is left out instead).

// "..." and the last n units when the text is longer than n; else the text.
// A negative n counts as 0.
std::string qk_truncatingHeadWithMaxLength(std::string_view text, int64_t maxLength);
// The first n units and "..." when the text is longer than n; else the text.
std::string qk_truncatingTailWithMaxLength(std::string_view text, int64_t maxLength);
// The units in [index, index + length), cut to the text's bounds.
std::string qk_substringWithString(std::string_view text, size_t index, size_t length);
std::string qk_substringFromIndex(std::string_view text, size_t index, size_t length);
// The characters in reverse order; a character beyond the Basic Multilingual
// Plane is kept whole.
std::string qk_reversedString(std::string_view text);
std::string qk_reversedStringWithString(std::string_view text);
// Without any occurrence of the target; an empty target changes nothing.
std::string qk_removeTheString(std::string_view text, std::optional<std::string_view> target);
// Every occurrence of the one character replaced by the replacement text; a
// first argument that is not exactly one character changes nothing.
std::string qk_replaceCharacter(std::string_view text,
                                std::string_view character,
                                std::string_view replacement);
// Calls the block once per composed character sequence (grapheme cluster) with
// the sequence, its ordinal and a stop flag; setting the flag ends the walk.
using QKCharacterBlock = std::function<void(std::string_view character, size_t index, bool& stop)>;
void qk_enumerateCharactersUsingBlock(std::string_view text, const QKCharacterBlock& block);

// Made texts ----------------------------------------------------------------------

// A new random UUID: 36 characters, upper-case, 8-4-4-4-12.
std::string qk_stringWithUUID();
// That many lower-case letters from the cryptographic random source.
std::string qk_randomPasswordWithLength(size_t length);
// Four lower-case letters: the default password of a new share link.
std::string qk_randomDeliveryPassword();

// Byte counts ---------------------------------------------------------------------

// "1.50 KB": binary steps of 1024 up to "TB", with two (or `decimal`) decimals.
std::string qk_formatedStringWithBytes(int64_t bytes);
std::string qk_formatedStringWithBytes(int64_t bytes, size_t decimal);

// Others --------------------------------------------------------------------------

// The extension of the last path component, allowing for a version number
// after it: "a.txt" gives "txt", "gear.prt.3" gives "prt", "a.b.c.d" gives
// "c"; none without a "." or for an empty last component.
std::optional<std::string> qk_pathExtension(std::string_view path);
// The platform's own path extension: what follows the last "." of the last
// path component, a trailing "/" aside; "" without a ".". A view into `path`.
std::string_view qk_platformPathExtension(std::string_view path);

// Lower case as the platform writes it: every character, not only ASCII.
std::string qk_lowercaseString(std::string_view text);

// Puts the text on the general pasteboard, replacing what was there. Main
// thread.
void qk_copyToPasteboard(std::string_view text);
