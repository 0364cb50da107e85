#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/JsonFwd.h"

// The one encoding of the client's request queries and form bodies, so that
// every writer of "key=value" pairs agrees on what is escaped and nothing is
// escaped twice. Pure; any thread.

// A value: letters, digits and - . _ ~ ! ' ( ) / : = @ stay, every other
// byte (so "&", "*", ";", "+", "$", ",", "?", "#", "[", "]", "%", a space and
// every byte of a non-ASCII character) is "%XX", upper-case hex. A "=" in a
// value stays: a pair ends its key at the first "=".
std::string qk_formEncodedValue(std::string_view value);

// A key: as a value, but "[" and "]" stay, so that a list key such as
// "ids[]" reaches the server as written, and "=" is escaped, since it would
// end the key. The keys the request layer writes (letters, digits, "_",
// "[]") come out unchanged.
std::string qk_formEncodedKey(std::string_view key);

// How a list under a key is written.
enum class QKFormLists {
  Skip,    // only text values make pairs
  Repeat,  // each text item of a list makes its own pair under the key
};

// The pairs of a dictionary (in its key order), or of each dictionary of a
// list in turn (so a list of one-pair dictionaries fixes the pairs' order),
// joined by "&". Only texts make pairs (and, with QKFormLists::Repeat, the
// text items of a list value under a key of the dictionary given; lists in
// the elements of a list given are left out); numbers, null and objects are
// left out.
// Anything but a dictionary or a list gives "".
std::string qk_formPairs(const Json& parameters, QKFormLists lists = QKFormLists::Skip);

// Form pairs made the query of a URL: "[" and "]", which a URL's query may
// not hold, as "%5B" and "%5D" (the server reads the key back as written).
// The pairs' values have no other "[" or "]".
std::string qk_formPairsAsQuery(std::string pairs);

// Appends the pair "key=value", after a "&" when the text is not empty.
void qk_appendFormPair(std::string& text, std::string_view key, std::string_view value);
